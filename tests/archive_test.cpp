// SPDX-License-Identifier: GPL-3.0-or-later
// Resource archives: reading the index, looking members up and reading them
// from the data file, with indexes and data files written by the test.
#include <gtest/gtest.h>
#include <SDL/SDL.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include "res/archive.h"
#include "tests/support/program.h"
#include "tests/support/temp_dir.h"

namespace {

// Opens an archive whose index is `index` and whose data file is `data`.
ResourceArchive& open_with(const TempDir& dir, const std::string& index, const char* data) {
  // One static archive serves every call, so a reference from an earlier call shows the newest
  // index. Clearing it first keeps entries of a previous test out of the slots that this index
  // does not fill.
  static ResourceArchive archive;
  memset(&archive, 0, sizeof archive);
  dir.write("t.def", index);
  // A null `data` leaves t.pak uncreated, which the tests of a missing or irregular data file
  // need.
  if (data) dir.write("t.pak", data);
  open_archive(archive, dir.dir().c_str(), "t.pak", "t.def");
  return archive;
}

// Looks a member up and reads it, telling the two failures apart: "(missing)" is a name that is
// not in the index, "(unread)" one that is listed but whose bytes could not be had. The buffer
// belongs to the caller and is released with free.
std::string member(const ResourceArchive& archive, const char* name) {
  int i = find_entry(archive, name);
  if (i < 0) return "(missing)";
  unsigned char* bytes = read_entry(archive, i);
  if (!bytes) return "(unread)";
  std::string s((const char*)bytes, archive.sizes[i]);
  free(bytes);
  return s;
}

TEST(ArchiveIndex, PathsAreTheFolderAndTheFileNames) {
  TempDir dir;
  ResourceArchive& a = open_with(dir, "end 0 0\n", "");
  // Folder and file name are joined with nothing between them, so the folder has to bring its own
  // closing slash.
  EXPECT_EQ(std::string(a.data_path), dir.dir() + "t.pak");
  EXPECT_EQ(std::string(a.index_path), dir.dir() + "t.def");
}

TEST(ArchiveIndex, CountIsTheEntriesBeforeTheEndMarker) {
  struct Case { const char* index; int count; } cases[] = {
      {"end 0 0\n", 0},
      {"end\n", 0},  // the marker's numbers may be left out
      {"a.jpg 0 3\nend 0 0\n", 1},
      {"a 0 1\nb 1 1\nc 2 1\nend 0 0\nd 3 1\n", 3},  // nothing after the marker is read
      {"a\t0  1 b\n1\n1\r\nend -1 -1", 2},           // any white space separates
  };
  for (const Case& c : cases) {
    // A fresh folder for each case keeps one case's files away from the next.
    TempDir dir;
    EXPECT_EQ(open_with(dir, c.index, "").count, c.count) << c.index;
  }
}

TEST(ArchiveIndex, EntriesKeepNameOffsetAndSize) {
  TempDir dir;
  ResourceArchive& a = open_with(dir, "intro.jpg 10 20\nqd_1.wav 0 10\nend 0 0\n", "");
  EXPECT_STREQ(a.names[0], "intro.jpg");
  EXPECT_EQ(a.offsets[0], 10);
  EXPECT_EQ(a.sizes[0], 20);
  EXPECT_STREQ(a.names[1], "qd_1.wav");
  EXPECT_EQ(a.offsets[1], 0);
  EXPECT_EQ(a.sizes[1], 10);
}

TEST(ArchiveIndex, WithoutMarkerAThousandSlotsAreTakenAndTheRestStayEmpty) {
  TempDir dir;
  ResourceArchive& a = open_with(dir, "a 0 1\nb 1 2\n", "");
  // Without the marker the count is the number of slots, not the two entries that were read.
  EXPECT_EQ(a.count, 1000);
  EXPECT_STREQ(a.names[1], "b");
  EXPECT_STREQ(a.names[2], "");
  EXPECT_EQ(a.sizes[2], 0);
  EXPECT_STREQ(a.names[999], "");
}

TEST(ArchiveIndex, AtMostAThousandEntriesAreRead) {
  std::string index;
  // Writes m0 to m1004; the slots run out after m999, before the marker is reached.
  for (int i = 0; i < 1005; ++i) index += "m" + std::to_string(i) + " " + std::to_string(i) + " 1\n";
  index += "end 0 0\n";
  TempDir dir;
  ResourceArchive& a = open_with(dir, index, "");
  EXPECT_EQ(a.count, 1000);
  EXPECT_STREQ(a.names[999], "m999");
  EXPECT_EQ(find_entry(a, "m1000"), -1);
}

TEST(ArchiveIndex, NamesThatDoNotFitASlotAreRefused) {
  // 31 characters is the longest name accepted and 32 the shortest refused, so the limit is tested
  // from both sides.
  std::string longest(31, 'x'), too_long(32, 'y'), far_too_long(300, 'z');
  TempDir dir;
  // The refusals are reported while the index is read, so capturing has to start before the
  // archive is opened.
  testing::internal::CaptureStderr();
  ResourceArchive& a = open_with(
      dir, too_long + " 0 1\n" + longest + " 1 1\n" + far_too_long + " 2 1\nlast 3 1\nend 0 0\n",
      "abcd");
  std::string err = testing::internal::GetCapturedStderr();
  // A refused line takes up no slot: the four members leave two, and "last" moves up to index 1.
  EXPECT_EQ(a.count, 2);
  EXPECT_EQ(std::string(a.names[0]), longest);
  EXPECT_STREQ(a.names[1], "last");
  EXPECT_EQ(a.offsets[1], 3);
  EXPECT_EQ(member(a, longest.c_str()), "b");
  EXPECT_EQ(find_entry(a, too_long.c_str()), -1);
  EXPECT_EQ(find_entry(a, too_long.substr(0, 31).c_str()), -1) << "a refused name is not cut";
  EXPECT_NE(err.find("Name too long"), std::string::npos) << err;
  EXPECT_NE(err.find(too_long.substr(0, 31)), std::string::npos) << err;
}

TEST(ArchiveIndex, NegativeOffsetsAndSizesAreRefused) {
  TempDir dir;
  testing::internal::CaptureStderr();
  // One bad offset, one bad size and one offset that is no number surround the good entry c, which
  // reads bytes 1 and 2 of "0123".
  ResourceArchive& a =
      open_with(dir, "a -1 2\nb 0 -2\nc 1 2\nd x 1\nend 0 0\n", "0123");
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(a.count, 1);
  EXPECT_EQ(member(a, "c"), "12");
  EXPECT_EQ(member(a, "a"), "(missing)");
  EXPECT_EQ(member(a, "b"), "(missing)");
  EXPECT_NE(err.find("Bad entry in"), std::string::npos) << err;
  EXPECT_NE(err.find(" a -1 2"), std::string::npos) << err;
  EXPECT_NE(err.find(" b 0 -2"), std::string::npos) << err;
}

TEST(ArchiveIndex, MissingIndexEndsTheProgramWithItsPath) {
  TempDir dir;
  std::string expected = "Couldn't load " + dir.dir() + "none.def\n";
  // The statement runs in a child process, so the exit with status 1 does not end the test
  // program; the message is matched against the child's stderr.
  EXPECT_EXIT(
      {
        ResourceArchive a;
        open_archive(a, dir.dir().c_str(), "none.pak", "none.def");
      },
      testing::ExitedWithCode(1), expected);
}

TEST(ArchiveLookup, NamesAreComparedExactlyAndMissingOnesAreNotFound) {
  TempDir dir;
  ResourceArchive& a = open_with(dir, "a 0 1\nb 1 1\nc 2 1\nend 0 0\n", "abc");
  struct Case { const char* name; int index; } cases[] = {
      {"a", 0}, {"b", 1}, {"c", 2},
      {"d", -1},   // not the last member
      {"A", -1},   // case matters
      {"", -1}, {"ab", -1}};
  for (const Case& c : cases) EXPECT_EQ(find_entry(a, c.name), c.index) << c.name;
}

TEST(ArchiveLookup, OneEntryIsFoundOnlyByItsName) {
  TempDir dir;
  ResourceArchive& a = open_with(dir, "only.bmp 0 1\nend 0 0\n", "x");
  EXPECT_EQ(find_entry(a, "only.bmp"), 0);
  EXPECT_EQ(find_entry(a, "other.bmp"), -1);
}

TEST(ArchiveLookup, AnEmptyIndexListsNothing) {
  TempDir dir;
  ResourceArchive& a = open_with(dir, "end 0 0\n", "");
  EXPECT_EQ(find_entry(a, "end"), -1);
  EXPECT_EQ(find_entry(a, "a"), -1);
}

TEST(ArchiveRead, MembersComeFromTheirOffsetsInAnyOrder) {
  TempDir dir;
  // The entries are out of order and overlap: "whole" covers the bytes of both "first" (0 to 4)
  // and "second" (5 to 7).
  ResourceArchive& a =
      open_with(dir, "second 5 3\nfirst 0 5\nempty 2 0\nwhole 0 8\nend 0 0\n", "HELLOabc");
  EXPECT_EQ(member(a, "first"), "HELLO");
  EXPECT_EQ(member(a, "second"), "abc");
  EXPECT_EQ(member(a, "whole"), "HELLOabc");
  EXPECT_EQ(member(a, "empty"), "");
}

TEST(ArchiveRead, MembersThatTheDataFileDoesNotHoldAreNotRead) {
  TempDir dir;
  // The data is 4 bytes long. "long" would end at 2 + 3 = 5 and is refused, while "at_end" starts
  // and ends at 4, which is still allowed because it needs no byte.
  ResourceArchive& a =
      open_with(dir, "fits 0 4\nlong 2 3\npast 9 1\nat_end 4 0\nend 0 0\n", "wxyz");
  EXPECT_EQ(member(a, "fits"), "wxyz");
  EXPECT_EQ(member(a, "long"), "(unread)");
  EXPECT_EQ(member(a, "past"), "(unread)");
  EXPECT_EQ(member(a, "at_end"), "");
  // Indexes outside 0 to count - 1 give null, so the -1 of a failed find_entry can be handed on to
  // read_entry.
  EXPECT_EQ(read_entry(a, -1), nullptr);
  EXPECT_EQ(read_entry(a, a.count), nullptr);
}

// The process may map only `extra` bytes more than it has now.
void limit_address_space(size_t extra) {
  // The first number in statm is the program's whole address space in pages. If it cannot be read,
  // pages stays 0 and the limit is `extra` alone.
  long pages = 0;
  if (FILE* f = fopen("/proc/self/statm", "r")) {
    if (fscanf(f, "%ld", &pages) != 1) pages = 0;
    fclose(f);
  }
  // With 5000 pages of 4096 bytes and 256 MB extra the limit is 20480000 + 268435456 = 288915456
  // bytes.
  rlim_t limit = (rlim_t)pages * sysconf(_SC_PAGESIZE) + extra;
  // The hard limit is lowered too, and an ordinary process cannot raise it again, so call this
  // only in a child process.
  struct rlimit r = {limit, limit};
  setrlimit(RLIMIT_AS, &r);
}

// An index entry of 2 GB for a small data file: refused as too short without
// the 2 GB ever being asked for, so also under a memory limit (where asking
// ended the program with status 2 and no word).
TEST(ArchiveRead, AnEntryLargerThanTheDataFileIsRefusedBeforeAnythingIsAllocated) {
  TempDir dir;
  std::string index = read_file_text(QUINDLE_SOURCE_DIR "/tests/fixtures/hardening/gfx.def-size-2147483647");
  // Makes sure the fixture still holds the huge size; with another index the test would prove
  // nothing about it.
  ASSERT_NE(index.find("loading.jpg 0 2147483647"), std::string::npos);
  // The memory limit stays inside the child. It exits with 0 only when the read failed for the
  // expected reason, and with 3 otherwise.
  EXPECT_EXIT(
      {
        limit_address_space(256u << 20);
        ResourceArchive& a = open_with(dir, index, std::string(100000, 'x').c_str());
        unsigned char* bytes = read_entry(a, find_entry(a, "loading.jpg"));
        bool refused = !bytes && strstr(SDL_GetError(), "is too short for loading.jpg");
        fprintf(stderr, "%s\n", SDL_GetError());
        exit(refused ? 0 : 3);
      },
      testing::ExitedWithCode(0), "t.pak is too short for loading.jpg");
}

// Numbers an int cannot hold are refused, never wrapped into a usable entry.
TEST(ArchiveIndex, NumbersTooLargeForAnIntAreRefused) {
  TempDir dir;
  testing::internal::CaptureStderr();
  // Cut to 32 bits, 4294967296 would become 0 and 4294967298 would become 2, so a and b would both
  // look like "0 2" and fit the 4-byte file.
  ResourceArchive& a = open_with(
      dir, "a 4294967296 2\nb 0 4294967298\nc 1 2\nd 99999999999999999999 1\nend 0 0\n", "0123");
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(a.count, 1);
  EXPECT_EQ(member(a, "c"), "12");
  for (const char* name : {"a", "b", "d"}) {
    EXPECT_EQ(member(a, name), "(missing)") << name;
    EXPECT_NE(err.find(std::string(": ") + name + ": number out of range\n"), std::string::npos)
        << err;
  }
}

// A named pipe or a folder as data file is not waited on or read.
TEST(ArchiveRead, ADataFileThatIsNoRegularFileReadsNothing) {
  TempDir dir;
  ResourceArchive& a = open_with(dir, "a 0 1\nend 0 0\n", nullptr);
  // The pipe takes the data file's name. Nothing ever writes to it, so a plain blocking open for
  // reading would hang here instead of failing.
  ASSERT_EQ(mkfifo(dir.path("t.pak").c_str(), 0600), 0);
  EXPECT_EQ(read_entry(a, 0), nullptr);
  EXPECT_STREQ(SDL_GetError(), "not a regular file");
}

TEST(ArchiveRead, AMissingDataFileReadsNothing) {
  TempDir dir;
  ResourceArchive& a = open_with(dir, "a 0 1\nend 0 0\n", nullptr);
  // Opening and looking up need the index only; the absent data file shows first when a member is
  // read.
  EXPECT_EQ(find_entry(a, "a"), 0);
  EXPECT_EQ(read_entry(a, 0), nullptr);
}

}  // namespace
