/*
 * Checks how file names are matched to files without regard to letter case or trailing blanks, and
 * how copying, deleting and writing build on that match. Each test gets a directory of its own and
 * makes it current, so bare names refer to files there. Several tests keep two spellings of a name
 * side by side, which needs a file system that tells cases apart.
 */
#include "file_names.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace duxel::platform;

namespace {

class FileNames : public ::testing::Test {
protected:
    void SetUp() override {
        // Process number and test name keep parallel runs apart; anything left under the same name
        // by an earlier run is removed first.
        dir_ = fs::temp_directory_path() / ("duxel-names-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        old_ = fs::current_path();
        fs::current_path(dir_);
    }
    void TearDown() override {
        // Leaves the directory before it is deleted.
        fs::current_path(old_);
        fs::remove_all(dir_);
    }
    // The temporary stream is closed at the end of the statement, so the text is on disk on
    // return.
    static void write(const fs::path& p, const std::string& text) { std::ofstream(p) << text; }
    static std::string read(const fs::path& p) {
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static int count_files() {
        int n = 0;
        for ([[maybe_unused]] auto& e : fs::directory_iterator(".")) ++n;
        return n;
    }
    fs::path dir_, old_;
};

TEST_F(FileNames, names_match_without_case_and_trailing_blanks) {
    struct Case { const char* a; const char* b; bool same; };
    // Only trailing blanks are ignored; a leading one makes a different name.
    const Case cases[] = {
        {"CURLOAD.TIM", "curload.tim", true}, {"curload.tim ", "CURLOAD.TIM", true},
        {"curload.tim  ", "curload.tim", true}, {" curload.tim", "curload.tim", false},
        {"il.tim", "il_1.tim", false},        {"", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + "|" + c.b);
        EXPECT_EQ(same_file_name(c.a, c.b), c.same);
    }
}

TEST_F(FileNames, finds_a_file_under_any_spelling) {
    write("CURLOAD.TIM", "x");
    EXPECT_EQ(find_existing("curload.tim "), fs::path("CURLOAD.TIM"));
    EXPECT_EQ(find_existing("CurLoad.Tim"), fs::path("CURLOAD.TIM"));
    // The directory part is kept as given, and only the file's spelling is replaced.
    EXPECT_EQ(find_existing((dir_ / "curload.tim").string()), dir_ / "CURLOAD.TIM");
    EXPECT_TRUE(find_existing("voload.tim").empty());
    EXPECT_TRUE(find_existing("   ").empty());
}

TEST_F(FileNames, an_exact_spelling_wins) {
    write("DUXEL.DAT", "upper");
    write("duxel.dat", "lower");
    EXPECT_EQ(find_existing("duxel.dat"), fs::path("duxel.dat"));
    EXPECT_EQ(find_existing("DUXEL.DAT"), fs::path("DUXEL.DAT"));
    EXPECT_EQ(find_existing("Duxel.Dat"), fs::path("DUXEL.DAT"));  // first in byte order
}

TEST_F(FileNames, writing_replaces_the_existing_spelling) {
    write("curload.tim", "old");
    // The existing spelling is returned, so writing replaces that file instead of adding a second
    // one.
    EXPECT_EQ(path_for_writing("CURLOAD.TIM"), fs::path("curload.tim"));
    EXPECT_EQ(path_for_writing("new.tim "), fs::path("new.tim"));
}

TEST_F(FileNames, copy_replaces_the_target_and_leaves_one_file) {
    write("CURLOAD.TIM", "result");
    write("IL.TIM", "old");
    write("il.tim", "older");
    // il.tim exists in exactly this spelling and receives the copy, while IL.TIM is removed. Two
    // files remain: the source and il.tim.
    ASSERT_TRUE(copy_file("curload.tim ", "il.tim"));
    EXPECT_EQ(read("il.tim"), "result");
    EXPECT_FALSE(fs::exists("IL.TIM"));
    EXPECT_EQ(count_files(), 2);
    // A missing source must leave the target as it was.
    EXPECT_FALSE(copy_file("missing.tim", "il.tim"));
    EXPECT_EQ(read("il.tim"), "result");
}

TEST_F(FileNames, delete_removes_the_file_under_any_spelling) {
    write("VOLOAD.TIM", "x");
    EXPECT_TRUE(delete_file("voload.tim "));
    EXPECT_FALSE(fs::exists("VOLOAD.TIM"));
    // Nothing matches any more, so the second call reports false.
    EXPECT_FALSE(delete_file("voload.tim"));
}

}  // namespace
