/*
 * Checks the file name functions on real files in a scratch directory that is the current
 * directory while a test runs, so the tests can use bare names. The first tests call the lookups,
 * the copy and the removals directly; the later ones run each way of writing a fixed name over
 * each kind of entry planted there, with unnamed and with named temporaries. The current
 * directory, the locale, the kind of temporaries and the simulated write failure outlast the test
 * that changes them, so they must be put back.
 */
#include "file_names.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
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
        std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(test.begin(), test.end(), '/', '-');  // a parameterised test's "name/0"
        // The process id and the test name keep tests that run at the same time apart; remove_all
        // clears what an earlier process with the same id left.
        dir_ = fs::temp_directory_path() / ("duxel-names-" + std::to_string(::getpid()) + "-" + test);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        old_ = fs::current_path();
        fs::current_path(dir_);
    }
    void TearDown() override {
        // The directory must be left before it is removed: otherwise the process would stand in a
        // deleted directory and the next SetUp's fs::current_path() would throw.
        fs::current_path(old_);
        fs::remove_all(dir_);
    }
    // The stream is closed at the end of the statement, so the next call finds the text on file.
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
        {"CURLOAD.TIM", "curload.tim", true},
        {"curload.tim ", "CURLOAD.TIM", true},
        {"curload.tim  ", "curload.tim", true},
        {" curload.tim", "curload.tim", false},
        {"il.tim", "il_1.tim", false},
        {"", "", true},
        // Only blanks are trailing blanks: a tab is part of the name.
        {"curload.tim\t", "curload.tim", false},
        {"curload.tim\t ", "curload.tim\t", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + "|" + c.b);
        EXPECT_EQ(same_file_name(c.a, c.b), c.same);
    }
}

// The driver runs in the user's locale; names match by the letters A to Z alone in any
// (a Turkish one has no lower case of "I" among single bytes, a Latin-1 one folds "\xC9").
TEST_F(FileNames, names_match_alike_in_every_locale) {
    // Copied into a string because a later setlocale may overwrite what the returned pointer
    // shows.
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

TEST_F(FileNames, a_trailing_tab_is_no_blank) {
    EXPECT_EQ(trim_trailing_blanks("curload.tim \t"), "curload.tim \t");
    EXPECT_EQ(trim_trailing_blanks("curload.tim\t  "), "curload.tim\t");
    write("curload.tim", "x");
    EXPECT_TRUE(find_existing("curload.tim\t").empty());
    EXPECT_EQ(path_for_writing("CURLOAD.TIM\t"), fs::path("CURLOAD.TIM\t"));
}

// Both spellings must exist side by side, which needs a file system that tells letter case apart.
// For the third spelling 'D' (0x44) sorts before 'd' (0x64).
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
    // The source is found as CURLOAD.TIM; the target is written under il.tim, which exists in that
    // spelling, and the other spelling IL.TIM goes, so two files remain.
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

TEST_F(FileNames, remove_every_spelling_leaves_nothing_under_the_names) {
    fs::create_directory("elsewhere");
    write("elsewhere/file", "keep");
    write("CURLOAD.TIM", "a");
    write("curload.tim", "b");
    // Both links must go without being followed: the first must leave elsewhere/file alone, and
    // the second, which points at nothing, would be missed by a check such as fs::exists.
    fs::create_symlink("elsewhere/file", "CurLoad.Tim");
    fs::create_symlink("nowhere", "curLOAD.tim");
    ASSERT_EQ(::mkfifo("curload.TIM", 0644), 0);
    write("einc.frq", "c");
    write("voload.tim", "another name");
    const std::string_view names[] = {"curload.tim ", "EINC.FRQ", "CUDUXEL.TIM"};
    std::size_t failed = 0;
    EXPECT_TRUE(remove_every_spelling(".", names, failed));
    EXPECT_TRUE(find_entry("curload.tim").empty());
    EXPECT_TRUE(find_entry("einc.frq").empty());
    EXPECT_EQ(read("elsewhere/file"), "keep");
    EXPECT_EQ(read("voload.tim"), "another name");
    EXPECT_TRUE(remove_every_spelling(".", names, failed)) << "nothing there is no failure";
}

TEST_F(FileNames, remove_every_spelling_fails_on_a_directory_and_removes_the_rest) {
    fs::create_directory("CURLOAD.TIM");
    write("curload.tim", "old");
    write("EINC.FRQ", "old");
    const std::string_view names[] = {"EINC.FRQ", "curload.tim"};
    std::size_t failed = 0;
    errno = 0;
    EXPECT_FALSE(remove_every_spelling(".", names, failed));
    EXPECT_EQ(errno, EISDIR);
    // The index of the name that could not be removed: the directory CURLOAD.TIM matches names[1].
    // The file curload.tim, of the same name, is removed all the same.
    EXPECT_EQ(failed, 1u);
    EXPECT_TRUE(fs::is_directory("CURLOAD.TIM"));
    EXPECT_FALSE(fs::exists("curload.tim"));
    EXPECT_FALSE(fs::exists("EINC.FRQ"));
    EXPECT_FALSE(remove_every_spelling("missing", names, failed));
    EXPECT_EQ(errno, ENOENT);
    // One past the last index, 2 for two names, says that the directory itself failed.
    EXPECT_EQ(failed, 2u) << "no name: the directory";
}

// ---- fixed names: what stands under the name is replaced, never written through ----

// What a writer may find under the name "CURLOAD.TIM"; elsewhere/ stands for
// any place outside the directory.
struct Planted {
    const char* what;
    // Runs in a directory that holds just elsewhere/file. It returns void, as an ASSERT_ macro
    // inside it needs; a failed one leaves only this function.
    std::function<void()> plant;
};

void write_old(const fs::path& p) { std::ofstream(p) << "old"; }

const Planted planted[] = {
    {"nothing", [] {}},
    {"a link to a file", [] { fs::create_symlink("elsewhere/file", "CURLOAD.TIM"); }},
    {"a dangling link", [] { fs::create_symlink("elsewhere/made", "CURLOAD.TIM"); }},
    {"a link in another letter case", [] { fs::create_symlink("elsewhere/file", "curload.tim"); }},
    {"a hard link", [] { fs::create_hard_link("elsewhere/file", "CURLOAD.TIM"); }},
    {"a FIFO", [] { ASSERT_EQ(::mkfifo("CURLOAD.TIM", 0644), 0); }},
    // The file is written under its own spelling; the links of other spellings go.
    {"a file and a link in another letter case",
     [] {
         write_old("CURLOAD.TIM");
         fs::create_symlink("elsewhere/file", "curload.tim");
     }},
    {"a file and a dangling link in another letter case",
     [] {
         write_old("CURLOAD.TIM");
         fs::create_symlink("elsewhere/made", "Curload.Tim");
     }},
};

// The three ways of writing a fixed name: the engine's, the driver's and the handover's copy.
bool write_replacing(const std::string& text) {
    const int fd = create_replacing("CURLOAD.TIM");
    if (fd < 0) return false;
    // A short write counts as a failure. The result is kept until after the close, which stands
    // first in the return so that the descriptor is closed either way.
    const bool written = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
    return ::close(fd) == 0 && written;
}
bool write_by_rename(const std::string& text) {
    TemporaryFile temp;
    if (!create_temporary_beside("CURLOAD.TIM", temp)) return false;
    if (!write_all(temp.fd, text.data(), text.size())) {
        discard_temporary(temp);
        return false;
    }
    // Nothing is discarded after this call, even if it fails: the test with a directory under the
    // name expects no temporary to remain.
    return replace_with_temporary(temp, "CURLOAD.TIM");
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

// The writes by rename, with unnamed temporary files and the named way kept
// for file systems without them.
class FixedNames : public FileNames, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        FileNames::SetUp();
        set_unnamed_temporaries(GetParam());
    }
    void TearDown() override {
        // The FileNames tests expect unnamed temporaries without asking for them. Resetting both
        // settings here also covers a test that an ASSERT ended early.
        set_unnamed_temporaries(true);
        set_write_failure(0);
        FileNames::TearDown();
    }
};

INSTANTIATE_TEST_SUITE_P(Temporaries, FixedNames, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "unnamed" : "named"; });

TEST_P(FixedNames, fixed_names_are_replaced_and_never_written_through) {
    for (const Writer& w : writers) {
        for (const Planted& p : planted) {
            SCOPED_TRACE(std::string(w.how) + " over " + p.what);
            // All combinations share one directory, so each begins by emptying it; a leftover
            // CURLOAD.TIM would make the next planting fail. remove_all deletes a link, not its
            // target.
            for (const auto& e : fs::directory_iterator(".")) fs::remove_all(e.path());
            fs::create_directory("elsewhere");
            write("elsewhere/file", "keep");
            p.plant();
            ASSERT_TRUE(w.write("result"));
            EXPECT_EQ(read("elsewhere/file"), "keep");
            EXPECT_FALSE(fs::exists("elsewhere/made"));
            // One entry under the name: a regular file of its own.
            const fs::path kept = find_entry("curload.tim");
            // symlink_status does not follow links, so a link left under the name shows as a link
            // here even if its target is a regular file.
            EXPECT_EQ(fs::symlink_status(kept).type(), fs::file_type::regular);
            // A writer that had truncated the hard link in place would leave a count of 2, the
            // name here and elsewhere/file.
            EXPECT_EQ(fs::hard_link_count(kept), 1u);
            EXPECT_EQ(read(kept), "result");
            EXPECT_EQ(count_files(), 2) << "the result and elsewhere/";
        }
    }
}

TEST_P(FixedNames, a_directory_under_a_fixed_name_fails_the_write) {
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

TEST_P(FixedNames, a_file_renamed_over_keeps_its_permissions) {
    write("CURLOAD.TIM", "old");
    // A rename puts a new file under the name, so the old mode survives only if it is carried over
    // to the temporary.
    fs::permissions("CURLOAD.TIM", fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(write_by_rename("result"));
    EXPECT_EQ(fs::status("CURLOAD.TIM").permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(read("CURLOAD.TIM"), "result");
}

TEST_P(FixedNames, a_failed_write_keeps_the_old_file_and_tells_why) {
    write("CURLOAD.TIM", "old");
    // Makes the writes under test fail with this errno. The fixture's own write() goes through a
    // stream, so source.tim is still written below.
    set_write_failure(ENOSPC);
    EXPECT_FALSE(write_by_rename("result"));
    errno = 0;
    write("source.tim", "result");
    EXPECT_FALSE(copy_file("source.tim", "CURLOAD.TIM"));
    EXPECT_EQ(errno, ENOSPC);
    set_write_failure(0);
    EXPECT_EQ(read("CURLOAD.TIM"), "old");
    EXPECT_EQ(count_files(), 2) << "the old file and source.tim";
    EXPECT_FALSE(copy_file("missing.tim", "CURLOAD.TIM"));
    EXPECT_EQ(errno, ENOENT);
}

// ---- unnamed temporaries: a writer killed while writing leaves nothing behind ----

bool has_unnamed_files(const fs::path& dir) {
    // O_TMPFILE takes a directory and makes a file without a name in it, which is gone when
    // closed; where the file system cannot do so the open fails.
    const int fd = ::open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
    return fd >= 0;
}

TEST_F(FileNames, a_file_being_written_has_no_name) {
    if (!has_unnamed_files(".")) GTEST_SKIP() << "the file system has no unnamed files";
    write("CURLOAD.TIM", "old");
    TemporaryFile temp;
    ASSERT_TRUE(create_temporary_beside("curload.tim", temp));
    ASSERT_TRUE(write_all(temp.fd, "result", 6));
    EXPECT_TRUE(temp.path.empty());
    EXPECT_EQ(count_files(), 1);
    ASSERT_TRUE(replace_with_temporary(temp, "curload.tim"));
    EXPECT_EQ(read("CURLOAD.TIM"), "result");
    EXPECT_EQ(count_files(), 1);
}

TEST_F(FileNames, without_unnamed_files_the_temporary_is_named_beside) {
    write("CURLOAD.TIM", "old");
    set_unnamed_temporaries(false);
    TemporaryFile temp;
    const bool created = create_temporary_beside("curload.tim", temp);
    // Put back before the first ASSERT, since FileNames::TearDown does not do it and a later test
    // would run with named temporaries.
    set_unnamed_temporaries(true);
    ASSERT_TRUE(created);
    EXPECT_EQ(temp.path.parent_path(), fs::path());
    // rfind from position 0 tests the beginning alone: asked for curload.tim, the temporary takes
    // the existing spelling and starts with CURLOAD.TIM.tmp.
    EXPECT_EQ(temp.path.string().rfind("CURLOAD.TIM.tmp", 0), 0u) << temp.path;
    EXPECT_EQ(count_files(), 2);
    discard_temporary(temp);
    EXPECT_EQ(count_files(), 1);
    EXPECT_EQ(read("CURLOAD.TIM"), "old");
}

TEST_F(FileNames, a_writer_killed_while_writing_leaves_nothing_behind) {
    if (!has_unnamed_files(".")) GTEST_SKIP() << "the file system has no unnamed files";
    write("CURLOAD.TIM", "old");
    int written[2];
    ASSERT_EQ(::pipe(written), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Writes, tells so, and waits for its end with the file open.
        TemporaryFile temp;
        const std::string text(1 << 20, 'x');
        const char told = create_temporary_beside("CURLOAD.TIM", temp) && write_all(temp.fd, text.data(), text.size())
                              ? 'w'
                              : 'f';
        if (::write(written[1], &told, 1) != 1) ::_exit(1);
        // The child must never leave this block: it would run the parent's TearDown and remove the
        // directory under test. pause returns after a handled signal, hence the loop.
        for (;;) ::pause();
    }
    ::close(written[1]);
    char told = 0;
    // Waits until the child has written. With the parent's copy of the write end closed, a child
    // that dies early ends this read with 0 bytes instead of a hang.
    ASSERT_EQ(::read(written[0], &told, 1), 1);
    ::close(written[0]);
    EXPECT_EQ(count_files(), 1) << "while written";
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Checked only now so that a child that reports 'f' is killed and reaped too; after 'f' the
    // counts would prove nothing.
    EXPECT_EQ(told, 'w');
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(count_files(), 1);
    EXPECT_EQ(read("CURLOAD.TIM"), "old");
}

// find_existing gives only a name with a file behind it, so a directory and a dangling link come
// back empty; find_entry gives the entry itself in both cases.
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
