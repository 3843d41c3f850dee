// The main of every Qt Test executable of the project:
//   --list-classes          prints the registered classes, one a line
//   --class NAME [ARGS...]  runs that class alone (ARGS go to Qt Test)
//   [ARGS...]               runs every class in turn
// The status is non-zero when any class that ran failed, or NAME is unknown.
#include "keyboard_use.h"
#include "test_registry.h"

#include <QApplication>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace duxel::test {

std::vector<RegisteredTest>& testRegistry() {
    static std::vector<RegisteredTest> registry;
    return registry;
}

}  // namespace duxel::test

int main(int argc, char** argv) {
    using duxel::test::testRegistry;
    if (argc == 2 && std::strcmp(argv[1], "--list-classes") == 0) {
        for (const auto& test : testRegistry()) std::printf("%s\n", test.name);
        return 0;
    }
    const char* only = nullptr;
    std::vector<char*> args(argv, argv + argc);
    if (argc >= 3 && std::strcmp(argv[1], "--class") == 0) {
        only = argv[2];
        args.erase(args.begin() + 1, args.begin() + 3);
        const auto& all = testRegistry();
        if (std::none_of(all.begin(), all.end(), [&](const auto& t) { return std::strcmp(only, t.name) == 0; })) {
            std::fprintf(stderr, "no test class named %s\n", only);
            return 2;
        }
    }
    int qtArgc = int(args.size());
    args.push_back(nullptr);
    QApplication app(qtArgc, args.data());
    // The windows are tested under the keyboard use that the program gives them.
    duxel::forms::installKeyboardUse(app);

    int failed = 0;
    for (const auto& test : testRegistry()) {
        if (only && std::strcmp(only, test.name) != 0) continue;
        std::unique_ptr<QObject> object = test.factory();
        if (QTest::qExec(object.get(), qtArgc, args.data()) != 0) ++failed;
    }
    return failed == 0 ? 0 : 1;
}
