// Test classes of the driver register themselves here; test_main.cpp runs them all.
#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <vector>

namespace duxel::test {

using TestFactory = std::function<std::unique_ptr<QObject>()>;

std::vector<TestFactory>& testRegistry();

inline bool registerTest(TestFactory factory)
{
    testRegistry().push_back(std::move(factory));
    return true;
}

}  // namespace duxel::test

// Put after the test class's definition, once per class, at namespace scope.
#define DUXEL_REGISTER_TEST(Class) \
    [[maybe_unused]] static const bool duxelRegistered##Class = \
        ::duxel::test::registerTest([] { return std::unique_ptr<QObject>(new Class); })
