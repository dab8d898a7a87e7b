// SPDX-License-Identifier: GPL-3.0-or-later
// The corrections client against a small caster on the loopback interface: both versions of the
// protocol, chunked data, the position sent to a mountpoint that asks for it, refusals in words,
// and a stream that drops and comes back.
#include "net/NtripClient.h"

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/net/TestCaster.h"

namespace orvane {
namespace {

const std::string kRtcm = std::string("\xD3\x00\x04\x3E\xD0\x00\x01\x2A\x2B\x2C", 10);
const std::string kGga = "$GPGGA,090000,5200.0000,N,01300.0000,E,1,08,1.0,12.0,M,36.0,M,,*6E";

struct NtripTest : ::testing::Test {
  TTestCaster caster;
  int64_t now = 0;
  TNtripClient client{[this] { return now; }};
  std::string got;

  TNtripConfig Config(const std::string& mount, int version, TNtripGga gga = TNtripGga::Never) {
    TNtripConfig c;
    c.Host = "127.0.0.1";
    c.Port = caster.Port;
    c.Mount = mount;
    c.User = "user";
    c.Password = "pass";
    c.Version = version;
    c.Gga = gga;
    return c;
  }
  // Polls the client until `until` holds or five seconds pass, the clock going on `stepMs` a poll.
  bool PollUntil(const std::function<bool()>& until, int64_t stepMs = 10) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!until()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      client.Poll(got);
      now += stepMs;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }
  // Polls `polls` times, the clock going on `stepMs` a poll.
  void PollFor(int polls, int64_t stepMs) {
    for (int i = 0; i < polls; ++i) {
      client.Poll(got);
      now += stepMs;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
};

struct TStreamCase {
  const char* name;
  int version;
  std::string answer;
  const char* requestLine;
  const char* versionHeader;  // nullptr: none
};

TEST_F(NtripTest, BothVersionsDeliverTheCorrectionsIntactWithBasicAuthentication) {
  const TStreamCase cases[] = {
      {"1.0", 1, "ICY 200 OK\r\n" + kRtcm + kRtcm, "GET /MOUNT HTTP/1.0\r\n", nullptr},
      {"1.0 with a head", 1, "ICY 200 OK\r\nServer: x\r\n\r\n" + kRtcm + kRtcm, "GET /MOUNT HTTP/1.0\r\n", nullptr},
      {"2.0 chunked", 2,
       "HTTP/1.1 200 OK\r\nNtrip-Version: Ntrip/2.0\r\nContent-Type: gnss/data\r\nTransfer-Encoding: chunked\r\n\r\n"
       "a\r\n" +
           kRtcm + "\r\n" + "A;ext\r\n" + kRtcm + "\r\n",
       "GET /MOUNT HTTP/1.1\r\n", "Ntrip-Version: Ntrip/2.0\r\n"},
  };
  caster.Run();
  for (const TStreamCase& c : cases) {
    caster.Answers["/MOUNT"] = c.answer;
    got.clear();
    client.Start(Config("MOUNT", c.version));
    ASSERT_TRUE(PollUntil([&] { return got.size() >= 2 * kRtcm.size(); })) << c.name << ": " << client.Status();
    EXPECT_EQ(got, kRtcm + kRtcm) << c.name;
    EXPECT_EQ(client.State(), TNtripClient::TState::Streaming) << c.name;
    EXPECT_EQ(client.Bytes(), 20u) << c.name;
    const std::string request = caster.Requests().back();
    EXPECT_EQ(request.rfind(c.requestLine, 0), 0u) << request;
    EXPECT_NE(request.find("Authorization: Basic dXNlcjpwYXNz\r\n"), std::string::npos) << request;
    EXPECT_EQ(request.find("Ntrip-Version") != std::string::npos, c.versionHeader != nullptr) << request;
    client.Stop();
  }
}

TEST_F(NtripTest, AMountpointThatAsksForThePositionGetsTheGgaEveryTenSeconds) {
  caster.Answers["/VRS"] = "ICY 200 OK\r\n";
  caster.Answers["/NEAR"] = "ICY 200 OK\r\n";
  caster.Run();
  client.SetGga(kGga);
  client.Start(Config("VRS", 2, TNtripGga::WhenAsked));
  ASSERT_TRUE(PollUntil([&] { return caster.Uploaded().size() >= kGga.size() + 2; })) << client.Status();
  EXPECT_EQ(caster.Uploaded(), kGga + "\r\n");
  // The table first, to learn that the mountpoint wants the position, then the stream.
  ASSERT_EQ(caster.Requests().size(), 2u);
  EXPECT_EQ(caster.Requests()[0].rfind("GET / HTTP/1.1\r\n", 0), 0u);
  now += TNtripClient::kGgaEveryMs;
  ASSERT_TRUE(PollUntil([&] { return caster.Uploaded().size() >= 2 * (kGga.size() + 2); }, 0));
  EXPECT_EQ(client.GgaSent(), 2);

  // A mountpoint whose entry does not ask is sent nothing.
  client.Start(Config("NEAR", 2, TNtripGga::WhenAsked));
  ASSERT_TRUE(PollUntil([&] { return client.State() == TNtripClient::TState::Streaming; }));
  PollFor(50, 500);
  EXPECT_EQ(client.GgaSent(), 0);
}

struct TRefusalCase {
  const char* answer;
  const char* said;
};

TEST_F(NtripTest, RefusalsAreSaidInWordsAndNotTriedAgain) {
  const TRefusalCase cases[] = {
      {"HTTP/1.0 401 Unauthorized\r\n", "refused the user name or password for mountpoint \"MOUNT\" (401"},
      {"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n", "has no mountpoint \"MOUNT\" (404 Not Found)"},
      {nullptr, "has no mountpoint \"MOUNT\": it sent its sourcetable instead"},
      {"SSH-2.0-OpenSSH\r\n", "not an NTRIP caster"},
  };
  caster.Run();
  for (const TRefusalCase& c : cases) {
    if (c.answer)
      caster.Answers["/MOUNT"] = c.answer;
    else
      caster.Answers.erase("/MOUNT");
    client.Start(Config("MOUNT", 2));
    ASSERT_TRUE(PollUntil([&] { return client.State() == TNtripClient::TState::Refused; })) << c.said;
    EXPECT_NE(client.Status().find(c.said), std::string::npos) << client.Status();
  }
  const size_t asked = caster.Requests().size();
  PollFor(50, 500);
  EXPECT_EQ(caster.Requests().size(), asked);
}

TEST_F(NtripTest, AStreamThatDropsIsConnectedAgainAfterAFewSeconds) {
  caster.Answers["/MOUNT"] = "ICY 200 OK\r\n" + kRtcm;
  caster.CloseAfterAnswer = true;
  caster.Run();
  client.Start(Config("MOUNT", 1));
  ASSERT_TRUE(PollUntil([&] { return client.State() == TNtripClient::TState::Waiting; }));
  EXPECT_EQ(got, kRtcm);
  EXPECT_NE(client.Status().find("closed the connection; connecting again in 5 s"), std::string::npos)
      << client.Status();
  ASSERT_TRUE(PollUntil([&] { return got.size() == 2 * kRtcm.size(); }, 100));
  EXPECT_EQ(caster.Requests().size(), 2u);
}

struct TChunkCase {
  const char* name;
  std::string in;
  std::string out;  // the body, when it decodes
  bool ok;
};

TEST(NtripReply, ChunkedBodiesJoinAcrossEveryCutAndBrokenOnesAreRefused) {
  const std::string head = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
  const TChunkCase cases[] = {
      {"two chunks and the end", head + "3\r\nabc\r\n2\r\nde\r\n0\r\n\r\n", "abcde", true},
      {"a size with an extension", head + "3;name=x\r\nabc\r\n", "abc", true},
      {"a chunk longer than said", head + "2\r\nabc\r\n", "", false},
      {"no size", head + "zz\r\n", "", false},
  };
  for (const TChunkCase& c : cases) {
    // Whole, and a byte at a time.
    for (const bool bytewise : {false, true}) {
      TNtripReply reply("MOUNT");
      std::string body;
      bool ok = true;
      if (bytewise)
        for (const char ch : c.in) ok = ok && reply.Feed(std::string_view(&ch, 1), body);
      else
        ok = reply.Feed(c.in, body);
      EXPECT_EQ(ok, c.ok) << c.name << bytewise;
      if (c.ok) {
        EXPECT_EQ(body, c.out) << c.name << bytewise;
      }
    }
  }
}

TEST(NtripSourcetable, MountpointsAreSortedNearestFirstWithTheirFlags) {
  std::vector<TMountpoint> table = ParseSourcetable(TTestCaster().Table + "STR;NOWHERE;x;RTCM 3;;;;;;;;0\r\n");
  ASSERT_EQ(table.size(), 3u);
  EXPECT_TRUE(table[1].Nmea);
  EXPECT_EQ(table[1].Format, "RTCM 3.3");
  SortByDistance(table, 52.0, 13.1);
  EXPECT_EQ(table[0].Mount, "VRS");
  EXPECT_NEAR(table[0].DistanceKm, 6.85, 0.05);
  EXPECT_EQ(table[1].Mount, "NEAR");
  EXPECT_EQ(table[2].Mount, "NOWHERE");
  EXPECT_LT(table[2].DistanceKm, 0);
}

struct TUrlCase {
  const char* url;
  const char* host;  // nullptr: refused
  uint16_t port;
  const char* mount;
  const char* user;
  const char* password;
};

TEST(NtripUrl, AddressesGiveHostPortMountAndCredentials) {
  const TUrlCase cases[] = {
      {"ntrip://user:pass@caster.example:2102/MOUNT", "caster.example", 2102, "MOUNT", "user", "pass"},
      {"ntrip://caster.example/RTCM3", "caster.example", kNtripPort, "RTCM3", "", ""},
      {"ntrip://me%40home:p%3Aw@[::1]/M", "::1", kNtripPort, "M", "me@home", "p:w"},
      {"ntrip://caster.example:2101", nullptr, 0, "", "", ""},
      {"http://caster.example/M", nullptr, 0, "", "", ""},
      {"ntrip://u:%zz@caster.example/M", nullptr, 0, "", "", ""},
  };
  for (const TUrlCase& c : cases) {
    TNtripConfig config;
    std::string error;
    ASSERT_EQ(ParseNtripUrl(c.url, config, error), c.host != nullptr) << c.url << ": " << error;
    if (!c.host) continue;
    EXPECT_EQ(config.Host, c.host);
    EXPECT_EQ(config.Port, c.port);
    EXPECT_EQ(config.Mount, c.mount);
    EXPECT_EQ(config.User, c.user);
    EXPECT_EQ(config.Password, c.password);
  }
}

}  // namespace
}  // namespace orvane
