/*
 * Checks record files byte for byte on real files, in a fresh directory made current for each
 * test. RecordFile ends each record it is given with CR LF, and a test reads the result back only
 * after close() or the destructor has run, which is why some writers sit in a block of their own.
 * RecordReader goes the other way: a test puts raw bytes first, then takes the title line before
 * the numbers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "file_names.h"
#include "records.h"
#include "scratch_dir.h"

using namespace duxel;

namespace {

using record_files = duxel::testing::ScratchDir;

TEST_F(record_files, end_every_record_with_cr_lf_through_the_buffer) {
    // A time response file: header, then 16,384 sample lines; several buffer fills.
    std::string expected = " Time domain load#2 current " + text_field("Test case", 60) + "\r\n";
    {
        RecordFile file("CURLOAD.TIM");
        file.write(" Time domain load#2 current " + text_field("Test case", 60));
        for (int i = 0; i < 16384; ++i) {
            const std::string line = free_form_record(static_cast<float>(i) * 1.0e-10f, -3.25f);
            file.write(line);
            expected += line + "\r\n";
        }
    }  // the destructor closes
    const std::string written = get("CURLOAD.TIM");
    // The title is 28 characters plus a 60-wide field, 88 in all; a sample is two 16-wide numbers
    // plus CR LF, 34 bytes. With the header's own CR LF the first sample starts at byte 90.
    EXPECT_EQ(written.size(), 88u + 2 + 16384u * 34);
    EXPECT_EQ(written, expected);
    EXPECT_EQ(written.substr(90, 34), "    0.000000E+00       -3.250000\r\n");
}

TEST_F(record_files, replace_a_file_of_any_spelling_leaving_one) {
    put("curload.tim", "old contents, longer than the new ones\r\n");
    put("CurLoad.Tim", "another old spelling\r\n");
    RecordFile file("CURLOAD.TIM");
    file.write(" new");
    file.close();
    file.close();                         // a second close does nothing
    const std::string names = listing();  // "name;" for each file
    // Where the file system ignores case the two puts made one file, elsewhere two; one must
    // remain either way.
    ASSERT_EQ(std::count(names.begin(), names.end(), ';'), 1) << names;
    const std::string kept = names.substr(0, names.size() - 1);
    EXPECT_TRUE(platform::same_file_name(kept, "CURLOAD.TIM")) << kept;
    EXPECT_EQ(get(kept), " new\r\n");
}

TEST_F(record_files, take_a_record_longer_than_the_buffer) {
    const std::string title(100000, 'x');
    {
        RecordFile file("EINC.FRQ");
        file.write(" a");
        file.write(title);
        file.write(" b");
    }
    EXPECT_EQ(get("EINC.FRQ"), " a\r\n" + title + "\r\n b\r\n");
}

TEST_F(record_files, reader_opens_any_spelling_and_takes_lf_cr_lf_and_code_26) {
    // Code 26 follows the last digit directly, so it has to end the number too.
    put("einc.tim", "Double exponential 4 3E-09\n0 0\r\n1E-09 .5\n2E-09, 1\r\n3E-09\x1a");
    RecordReader reader("EINC.TIM ");
    EXPECT_EQ(reader.read_text_field(80), text_field("Double exponential 4 3E-09", 80));
    std::vector<float> samples;
    float pair[2];
    while (reader.read_reals(pair, true)) samples.insert(samples.end(), pair, pair + 2);
    // The last line holds only a time: that sample is not used.
    EXPECT_EQ(samples, (std::vector<float>{0, 0, 1e-9f, 0.5f, 2e-9f, 1}));
    EXPECT_EQ(reader.name(), "EINC.TIM ");
}

TEST_F(record_files, reader_takes_the_case_data_file) {
    put("duxel.dat",
        "(Single calculation)\r\n"
        "100                 ! L  Line Length (in m)\r\n"
        "10                  ! H  Line Height (in m)\r\n"
        "5                   ! Zo Observation Point Location (in m)\r\n"
        ".8                  ! A  Line Radius (in cm)\r\n");
    RecordReader reader("DUXEL.DAT");
    EXPECT_EQ(reader.read_text_field(60), text_field("(Single calculation)", 60));
    std::vector<float> values;
    // Each call takes the number that opens a line and passes over the remark after it.
    for (int i = 0; i < 4; ++i) values.push_back(reader.read_real());
    EXPECT_EQ(values, (std::vector<float>{100, 10, 5, 0.8f}));
}

}  // namespace
