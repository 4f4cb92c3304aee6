// The remote storage stand-in: plain names only, completions only inside
// the callback pump with the real result, and temporary files of a killed
// writer removed at the next start.
#include "platform/steam/steam_remote_storage.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Receiver {
  void OnWrite(RemoteStorageFileWriteAsyncComplete_t* done, bool io) {
    ++writes;
    result = done->m_eResult;
    ioFailure = io;
  }
  void OnRead(RemoteStorageFileReadAsyncComplete_t* done, bool) {
    ++reads;
    result = done->m_eResult;
    bytes = done->m_cubRead;
    call = done->m_hFileReadAsync;
  }
  int writes = 0, reads = 0;
  EResult result = k_EResultFail;
  bool ioFailure = true;
  uint32_t bytes = 0;
  SteamAPICall_t call = 0;
};

class RemoteStorage : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("kw_remote_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    platform::steam::SetRemoteStorageFolder(dir_.string());
    platform::steam::SetRemoteStorageFaults(0);
  }
  void TearDown() override {
    platform::steam::SetRemoteStorageFaults(0);
    platform::steam::SetRemoteStorageFolder("");
    fs::remove_all(dir_);
  }
  fs::path dir_;
};

TEST_F(RemoteStorage, WriteCompletesInThePumpWithItsResult) {
  ISteamRemoteStorage* rs = SteamRemoteStorage();
  Receiver r;
  CCallResult<Receiver, RemoteStorageFileWriteAsyncComplete_t> write;
  const char data[] = "hello";
  const SteamAPICall_t call = rs->FileWriteAsync("KWSaveData0_01", data, 5);
  ASSERT_NE(call, k_uAPICallInvalid);
  write.Set(call, &r, &Receiver::OnWrite);
  EXPECT_EQ(r.writes, 0);
  SteamAPI_RunCallbacks();
  EXPECT_EQ(r.writes, 1);
  EXPECT_EQ(r.result, k_EResultOK);
  EXPECT_FALSE(r.ioFailure);
  EXPECT_EQ(rs->GetFileSize("KWSaveData0_01"), 5);
  ASSERT_EQ(rs->GetFileCount(), 1);
  int32_t size = 0;
  EXPECT_STREQ(rs->GetFileNameAndSize(0, &size), "KWSaveData0_01");
  EXPECT_EQ(size, 5);

  platform::steam::SetRemoteStorageFaults(platform::steam::kFaultRename);
  write.Set(rs->FileWriteAsync("KWSaveData0_01", "other", 5), &r, &Receiver::OnWrite);
  SteamAPI_RunCallbacks();
  EXPECT_EQ(r.writes, 2);
  EXPECT_EQ(r.result, k_EResultFail);
  char back[8] = {};
  EXPECT_EQ(rs->FileRead("KWSaveData0_01", back, sizeof back), 5);
  EXPECT_STREQ(back, "hello");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);

  platform::steam::SetRemoteStorageFaults(platform::steam::kFaultNoCallHandle);
  EXPECT_EQ(rs->FileWriteAsync("KWSaveData0_01", "x", 1), k_uAPICallInvalid);
}

TEST_F(RemoteStorage, ResultWaitsForAReceiverArmedAfterTheCallbacksRan) {
  // The save worker issues the write and arms its receiver while the main
  // thread keeps running the callbacks: a run in between must not lose it.
  ISteamRemoteStorage* rs = SteamRemoteStorage();
  Receiver r;
  CCallResult<Receiver, RemoteStorageFileWriteAsyncComplete_t> write;
  const SteamAPICall_t call = rs->FileWriteAsync("KWSaveData0_02", "late", 4);
  ASSERT_NE(call, k_uAPICallInvalid);
  SteamAPI_RunCallbacks();
  EXPECT_EQ(r.writes, 0);
  write.Set(call, &r, &Receiver::OnWrite);
  SteamAPI_RunCallbacks();
  EXPECT_EQ(r.writes, 1);
  EXPECT_EQ(r.result, k_EResultOK);
  SteamAPI_RunCallbacks();
  EXPECT_EQ(r.writes, 1);
}

TEST_F(RemoteStorage, ReadsAsyncAndShort) {
  ISteamRemoteStorage* rs = SteamRemoteStorage();
  fs::create_directories(dir_);
  std::ofstream(dir_ / "file") << "0123456789";
  Receiver r;
  CCallResult<Receiver, RemoteStorageFileReadAsyncComplete_t> read;
  read.Set(rs->FileReadAsync("file", 2, 4), &r, &Receiver::OnRead);
  SteamAPI_RunCallbacks();
  ASSERT_EQ(r.reads, 1);
  EXPECT_EQ(r.result, k_EResultOK);
  char got[5] = {};
  EXPECT_TRUE(rs->FileReadAsyncComplete(r.call, got, 4));
  EXPECT_STREQ(got, "2345");
  EXPECT_FALSE(rs->FileReadAsyncComplete(r.call, got, 4));
  // Past the end, the completion carries the failure.
  read.Set(rs->FileReadAsync("file", 8, 4), &r, &Receiver::OnRead);
  SteamAPI_RunCallbacks();
  EXPECT_EQ(r.result, k_EResultFail);
  platform::steam::SetRemoteStorageFaults(platform::steam::kFaultShortRead);
  char buf[16];
  EXPECT_EQ(rs->FileRead("file", buf, sizeof buf), 5);
}

TEST_F(RemoteStorage, OnlyAFileIsRead) {
  // A folder or a pipe under a save's name reads nothing, and the pipe, with
  // no writer, does not block the read.
  ISteamRemoteStorage* rs = SteamRemoteStorage();
  fs::create_directories(dir_ / "KWSaveData0_03");
  ASSERT_EQ(::mkfifo((dir_ / "KWSaveData0_04").c_str(), 0600), 0);
  char buf[16];
  for (const char* name : {"KWSaveData0_03", "KWSaveData0_04", "KWSaveData0_05"})
    EXPECT_EQ(rs->FileRead(name, buf, sizeof buf), 0) << name;
  EXPECT_FALSE(rs->FileExists("KWSaveData0_04"));
  Receiver r;
  CCallResult<Receiver, RemoteStorageFileReadAsyncComplete_t> read;
  read.Set(rs->FileReadAsync("KWSaveData0_04", 0, 4), &r, &Receiver::OnRead);
  SteamAPI_RunCallbacks();
  ASSERT_EQ(r.reads, 1);
  EXPECT_EQ(r.result, k_EResultFail);
}

TEST_F(RemoteStorage, NamesStayInTheFolderAndStaleTempFilesGo) {
  ISteamRemoteStorage* rs = SteamRemoteStorage();
  for (const char* bad : {"../escape", "a/b", "a\\b", "..", ".", "", "x.kwtmp"})
    EXPECT_EQ(rs->FileWriteAsync(bad, "x", 1), k_uAPICallInvalid) << bad;
  EXPECT_FALSE(fs::exists(dir_.parent_path() / "escape"));
  std::ofstream(dir_ / platform::steam::RemoteTempFileName("KWSaveData0_02")) << "half";
  std::ofstream(dir_ / "KWSaveData0_02") << "whole";
  EXPECT_EQ(rs->GetFileCount(), 1);
  platform::steam::SetRemoteStorageFolder(dir_.string());
  EXPECT_FALSE(fs::exists(dir_ / platform::steam::RemoteTempFileName("KWSaveData0_02")));
  EXPECT_TRUE(fs::exists(dir_ / "KWSaveData0_02"));
}

}  // namespace
