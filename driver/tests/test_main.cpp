// One executable for the driver's tests: every registered class runs in turn.
#include "test_registry.h"

#include <QApplication>
#include <QTest>

namespace duxel::test {

std::vector<TestFactory>& testRegistry()
{
    static std::vector<TestFactory> registry;
    return registry;
}

}  // namespace duxel::test

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    int failed = 0;
    for (const auto& factory : duxel::test::testRegistry()) {
        std::unique_ptr<QObject> test = factory();
        if (QTest::qExec(test.get(), argc, argv) != 0) ++failed;
    }
    return failed == 0 ? 0 : 1;
}
