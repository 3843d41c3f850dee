#include "file_names.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <clocale>
#include <fstream>
#include <functional>
#include <sstream>

namespace fs = std::filesystem;
using namespace duxel::platform;

namespace {

class FileNames : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("duxel-names-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        old_ = fs::current_path();
        fs::current_path(dir_);
    }
    void TearDown() override {
        fs::current_path(old_);
        fs::remove_all(dir_);
    }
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
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    const Case cases[] = {
        {"CURLOAD.TIM", "curload.tim", true},   {"curload.tim ", "CURLOAD.TIM", true},
        {"curload.tim  ", "curload.tim", true}, {" curload.tim", "curload.tim", false},
        {"il.tim", "il_1.tim", false},          {"", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + "|" + c.b);
        EXPECT_EQ(same_file_name(c.a, c.b), c.same);
    }
}

// The driver runs in the user's locale; names match by the letters A to Z alone in any
// (a Turkish one has no lower case of "I" among single bytes, a Latin-1 one folds "\xC9").
TEST_F(FileNames, names_match_alike_in_every_locale) {
    const std::string before = std::setlocale(LC_ALL, nullptr);
    int tried = 0;
    for (const char* locale : {"tr_TR.UTF-8", "tr_TR.ISO-8859-9", "de_DE.ISO-8859-1", "de_DE.UTF-8", "C.UTF-8"}) {
        if (!std::setlocale(LC_ALL, locale)) continue;
        ++tried;
        SCOPED_TRACE(locale);
        EXPECT_TRUE(same_file_name("EINC.TIM", "einc.tim"));
        EXPECT_TRUE(same_file_name("duxel.PIF", "DUXEL.pif"));
        EXPECT_FALSE(same_file_name("\xC9.TIM", "\xE9.tim"));
    }
    std::setlocale(LC_ALL, before.c_str());
    if (tried == 0) GTEST_SKIP() << "none of the locales is on this machine";
}

TEST_F(FileNames, finds_a_file_under_any_spelling) {
    write("CURLOAD.TIM", "x");
    EXPECT_EQ(find_existing("curload.tim "), fs::path("CURLOAD.TIM"));
    EXPECT_EQ(find_existing("CurLoad.Tim"), fs::path("CURLOAD.TIM"));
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
    EXPECT_EQ(path_for_writing("CURLOAD.TIM"), fs::path("curload.tim"));
    EXPECT_EQ(path_for_writing("new.tim "), fs::path("new.tim"));
}

TEST_F(FileNames, copy_replaces_the_target_and_leaves_one_file) {
    write("CURLOAD.TIM", "result");
    write("IL.TIM", "old");
    write("il.tim", "older");
    ASSERT_TRUE(copy_file("curload.tim ", "il.tim"));
    EXPECT_EQ(read("il.tim"), "result");
    EXPECT_FALSE(fs::exists("IL.TIM"));
    EXPECT_EQ(count_files(), 2);
    EXPECT_FALSE(copy_file("missing.tim", "il.tim"));
    EXPECT_EQ(read("il.tim"), "result");
}

TEST_F(FileNames, delete_removes_the_file_under_any_spelling) {
    write("VOLOAD.TIM", "x");
    EXPECT_TRUE(delete_file("voload.tim "));
    EXPECT_FALSE(fs::exists("VOLOAD.TIM"));
    EXPECT_FALSE(delete_file("voload.tim"));
}

// ---- fixed names: what stands under the name is replaced, never written through ----

// What a writer may find under the name "CURLOAD.TIM"; elsewhere/ stands for
// any place outside the directory.
struct Planted {
    const char* what;
    std::function<void()> plant;
};

const Planted planted[] = {
    {"a link to a file", [] { fs::create_symlink("elsewhere/file", "CURLOAD.TIM"); }},
    {"a dangling link", [] { fs::create_symlink("elsewhere/made", "CURLOAD.TIM"); }},
    {"a link in another letter case", [] { fs::create_symlink("elsewhere/file", "curload.tim"); }},
    {"a hard link", [] { fs::create_hard_link("elsewhere/file", "CURLOAD.TIM"); }},
    {"a FIFO", [] { ASSERT_EQ(::mkfifo("CURLOAD.TIM", 0644), 0); }},
};

// The three ways of writing a fixed name: the engine's, the driver's and the handover's copy.
bool write_replacing(const std::string& text) {
    const int fd = create_replacing("CURLOAD.TIM");
    if (fd < 0) return false;
    const bool written = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
    return ::close(fd) == 0 && written;
}
bool write_by_rename(const std::string& text) {
    fs::path temp;
    const int fd = create_temporary_beside("CURLOAD.TIM", temp);
    if (fd < 0) return false;
    const bool written = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
    return ::close(fd) == 0 && written && replace_with_temporary(temp, "CURLOAD.TIM");
}
bool write_by_copy(const std::string& text) {
    std::ofstream("source.tim") << text;
    const bool copied = copy_file("source.tim", "CURLOAD.TIM");
    fs::remove("source.tim");
    return copied;
}

struct Writer {
    const char* how;
    bool (*write)(const std::string&);
};
const Writer writers[] = {
    {"created anew", write_replacing}, {"renamed over", write_by_rename}, {"copied", write_by_copy}};

TEST_F(FileNames, fixed_names_are_replaced_and_never_written_through) {
    for (const Writer& w : writers) {
        for (const Planted& p : planted) {
            SCOPED_TRACE(std::string(w.how) + " over " + p.what);
            for (const auto& e : fs::directory_iterator(".")) fs::remove_all(e.path());
            fs::create_directory("elsewhere");
            write("elsewhere/file", "keep");
            p.plant();
            ASSERT_TRUE(w.write("result"));
            EXPECT_EQ(read("elsewhere/file"), "keep");
            EXPECT_FALSE(fs::exists("elsewhere/made"));
            // One entry under the name: a regular file of its own.
            const fs::path kept = find_entry("curload.tim");
            EXPECT_EQ(fs::symlink_status(kept).type(), fs::file_type::regular);
            EXPECT_EQ(fs::hard_link_count(kept), 1u);
            EXPECT_EQ(read(kept), "result");
            EXPECT_EQ(count_files(), 2) << "the result and elsewhere/";
        }
    }
}

TEST_F(FileNames, a_directory_under_a_fixed_name_fails_the_write) {
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.how);
        fs::create_directory("CURLOAD.TIM");
        EXPECT_FALSE(w.write("result"));
        EXPECT_TRUE(fs::is_directory("CURLOAD.TIM"));
        EXPECT_EQ(count_files(), 1) << "no temporary file left";
    }
    EXPECT_EQ(create_replacing("CURLOAD.TIM"), -1);
    EXPECT_EQ(errno, EISDIR);
}

TEST_F(FileNames, a_file_renamed_over_keeps_its_permissions) {
    write("CURLOAD.TIM", "old");
    fs::permissions("CURLOAD.TIM", fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(write_by_rename("result"));
    EXPECT_EQ(fs::status("CURLOAD.TIM").permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(read("CURLOAD.TIM"), "result");
}

TEST_F(FileNames, find_entry_tells_what_stands_where_no_file_is) {
    fs::create_directory("einc.tim");
    fs::create_symlink("nowhere", "DUXEL.DAT");
    EXPECT_TRUE(find_existing("EINC.TIM").empty());
    EXPECT_EQ(find_entry("EINC.TIM"), fs::path("einc.tim"));
    EXPECT_TRUE(find_existing("duxel.dat").empty());
    EXPECT_EQ(find_entry("duxel.dat"), fs::path("DUXEL.DAT"));
    EXPECT_TRUE(find_entry("voload.tim").empty());
}

}  // namespace
