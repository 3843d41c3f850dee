// Qt Test classes register themselves here; qt_test_main.cpp lists them and runs
// one by name or all in turn, so that CTest can give each class its own entry.
#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <vector>

namespace duxel::test {

using TestFactory = std::function<std::unique_ptr<QObject>()>;

struct RegisteredTest {
    const char* name;
    TestFactory factory;
};

std::vector<RegisteredTest>& testRegistry();

inline bool registerTest(const char* name, TestFactory factory) {
    testRegistry().push_back({name, std::move(factory)});
    return true;
}

}  // namespace duxel::test

// Put after the test class's definition, once per class, at namespace scope.
#define DUXEL_REGISTER_TEST(Class)                                                           \
    [[maybe_unused]] static const bool duxelRegistered##Class = ::duxel::test::registerTest( \
        #Class, [] { return std::unique_ptr<QObject>(new Class); })
