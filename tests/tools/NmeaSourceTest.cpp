// SPDX-License-Identifier: GPL-3.0-or-later
// orvane-nmea reading a live source decodes exactly as it decodes the same bytes from a file.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "net/NmeaServer.h"
#include "tests/common/RawPty.h"
#include "tests/common/TempFiles.h"
#include "tests/net/NetTestKit.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;

class NmeaSource : public TempDir {
protected:
  // Starts orvane-nmea with `args`, its standard output and error going to files in the folder,
  // `env` ("NAME=VALUE") added to its environment.
  pid_t Start(const std::vector<std::string>& args, const std::string& name, const std::vector<std::string>& env = {}) {
    const std::string out = (dir / (name + ".out")).string(), err = (dir / (name + ".err")).string();
    const pid_t pid = fork();
    if (pid == 0) {
      for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
      dup2(open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDOUT_FILENO);
      dup2(open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDERR_FILENO);
      std::vector<char*> argv{const_cast<char*>(ORVANE_NMEA_PATH)};
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(ORVANE_NMEA_PATH, argv.data());
      _exit(127);
    }
    return pid;
  }
  int Wait(pid_t pid) {
    int status = 0;
    // Bounded: the tool is killed if it has not ended in ten seconds.
    for (int i = 0; i < 1000 && waitpid(pid, &status, WNOHANG) == 0; ++i) poll(nullptr, 0, 10);
    if (waitpid(pid, &status, WNOHANG) == 0) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Output(const std::string& name, const char* kind = ".out") { return ReadAll(dir / (name + kind)); }
  // Waits, at most ten seconds, until process `pid` holds `device` open, and a little more for it
  // to set the line up: the port empties its queues as it opens.
  static bool WaitHeldOpen(pid_t pid, const std::string& device) {
    const fs::path fds = "/proc/" + std::to_string(pid) + "/fd";
    for (int i = 0; i < 1000; ++i, poll(nullptr, 0, 10)) {
      std::error_code ec;
      for (const auto& e : fs::directory_iterator(fds, ec))
        if (fs::read_symlink(e.path(), ec) == device) return poll(nullptr, 0, 100), true;
    }
    return false;
  }
};

// The summary's first line names the log; the rest must agree.
std::string WithoutFirstLine(const std::string& s) { return s.substr(std::min(s.size(), s.find('\n') + 1)); }

TEST_F(NmeaSource, TcpSourceDecodesEveryLogAsTheFileDoes) {
  std::vector<fs::path> logs;
  for (const auto& e : fs::directory_iterator(NMEA_LOGS))
    if (e.path().extension() == ".log") logs.push_back(e.path());
  ASSERT_GE(logs.size(), 5u);
  for (const fs::path& log : logs) {
    for (const char* mode : {"", "--json", "--summary"}) {
      SCOPED_TRACE(log.filename().string() + " " + mode);
      std::vector<std::string> args;
      if (*mode) args.push_back(mode);
      args.push_back(log.string());
      ASSERT_EQ(Wait(Start(args, "file")), 0);

      TTcpServer server;
      std::string error;
      ASSERT_TRUE(server.Listen("127.0.0.1", 0, error)) << error;
      args.back() = "--source";
      args.push_back("tcp://127.0.0.1:" + std::to_string(server.Port()));
      const pid_t pid = Start(args, "live");
      for (int i = 0; i < 500 && server.ClientCount() == 0; ++i) server.Poll(10);
      ASSERT_EQ(server.ClientCount(), 1u);
      // In odd pieces, so that reads end anywhere, also between CR and LF.
      const std::string bytes = ReadAll(log);
      for (size_t at = 0; at < bytes.size(); at += 61) {
        server.Send(std::string_view(bytes).substr(at, 61));
        server.Drain(1000);
      }
      server.Close();  // the end of the stream, as the end of the file
      EXPECT_EQ(Wait(pid), 0) << Output("live", ".err");
      if (std::string(mode) == "--summary")
        EXPECT_EQ(WithoutFirstLine(Output("live")), WithoutFirstLine(Output("file")));
      else
        EXPECT_EQ(Output("live"), Output("file"));
      // Warnings about the stream (a last line without its end) name the source instead of the file.
      std::string warnings = Output("live", ".err");
      for (size_t at; (at = warnings.find(args.back())) != std::string::npos;)
        warnings.replace(at, args.back().size(), log.string());
      EXPECT_EQ(warnings, Output("file", ".err"));
    }
  }
}

TEST_F(NmeaSource, UdpSourceReadsForTheGivenSeconds) {
  const uint16_t port = FreeLoopbackPort(SOCK_DGRAM);
  const std::string log = NMEA_LOGS "/generated-sw.log";
  ASSERT_EQ(Wait(Start({log}, "file")), 0);
  const pid_t pid = Start({"--source", "udp://127.0.0.1:" + std::to_string(port), "--duration", "1.5"}, "live");
  TUdpSender sender;
  std::string error;
  ASSERT_TRUE(sender.Open("127.0.0.1", port, error)) << error;
  poll(nullptr, 0, 300);  // the listener is up
  ASSERT_TRUE(sender.Send(ReadAll(log), error)) << error;
  EXPECT_EQ(Wait(pid), 0) << Output("live", ".err");
  EXPECT_EQ(Output("live"), Output("file"));
}

TEST_F(NmeaSource, SerialDeviceIsReadRawAtTheGivenSpeed) {
  int master = -1, slave = -1;
  char name[128] = {};
  ASSERT_TRUE(OpenRawPty(master, slave, name));
  const std::string log = NMEA_LOGS "/generated-sw.log";
  ASSERT_EQ(Wait(Start({log}, "file")), 0);
  const pid_t pid = Start({"--source", name, "--baud", "115200", "--duration", "1.5"}, "live");
  ASSERT_TRUE(WaitHeldOpen(pid, name));
  const std::string bytes = ReadAll(log);
  ASSERT_EQ(write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  EXPECT_EQ(Wait(pid), 0) << Output("live", ".err");
  EXPECT_EQ(Output("live"), Output("file"));
  close(master);
  close(slave);
}

TEST_F(NmeaSource, SerialDeviceThatHangsUpEndsTheRunWithAnError) {
  int master = -1, slave = -1;
  char name[128] = {};
  ASSERT_TRUE(OpenRawPty(master, slave, name));
  // The tool must not hold the other end open itself.
  fcntl(master, F_SETFD, FD_CLOEXEC);
  const std::string log = NMEA_LOGS "/generated-sw.log";
  ASSERT_EQ(Wait(Start({log}, "file")), 0);
  const pid_t pid = Start({"--source", name}, "live");
  ASSERT_TRUE(WaitHeldOpen(pid, name));
  const std::string bytes = ReadAll(log);
  ASSERT_EQ(write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  // Once the tool has read everything, the other end goes. The pty hands written bytes on a moment
  // later, and a hang-up drops what it has not handed on yet.
  poll(nullptr, 0, 200);
  int queued = 1;
  for (int i = 0; i < 500 && (ioctl(slave, FIONREAD, &queued) != 0 || queued > 0); ++i) poll(nullptr, 0, 10);
  close(master);
  EXPECT_EQ(Wait(pid), 1);
  EXPECT_EQ(Output("live", ".err"), "orvane-nmea: \"" + std::string(name) + "\" hung up\n");
  EXPECT_EQ(Output("live"), Output("file"));
  close(slave);
}

// A signal while the host name is looked up ends the run as a signal does: the report, exit 0.
TEST_F(NmeaSource, SignalDuringALookupEndsTheRunWithTheReport) {
  for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(sig));
    THangingLookup lookup(dir);
    const std::string address = std::string("tcp://") + THangingLookup::kHost + ":10110";
    const pid_t pid = Start({"--summary", "--source", address}, "lookup", {lookup.Env()});
    if (!lookup.Held([&] { return waitpid(pid, nullptr, WNOHANG) == pid; })) {
      Wait(pid);
      GTEST_SKIP() << "this system's resolver does not hang on HOSTALIASES: " << Output("lookup", ".err");
    }
    kill(pid, sig);
    EXPECT_EQ(Wait(pid), 0) << Output("lookup", ".err");
    EXPECT_EQ(Output("lookup", ".err"), "");
    EXPECT_EQ(Output("lookup").rfind("Log: " + address + ", 0 bytes\n", 0), 0u) << Output("lookup");
  }
}

// SIGHUP (a terminal closed) stops the reading like SIGTERM: the GPX of what came is complete.
TEST_F(NmeaSource, HangUpWritesTheGpxOfWhatWasReceived) {
  TTcpServer server;
  std::string error;
  ASSERT_TRUE(server.Listen("127.0.0.1", 0, error)) << error;
  const pid_t pid = Start({"--gpx", "--source", "tcp://127.0.0.1:" + std::to_string(server.Port())}, "hup");
  for (int i = 0; i < 500 && server.ClientCount() == 0; ++i) server.Poll(10);
  ASSERT_EQ(server.ClientCount(), 1u);
  server.Send(ReadAll(NMEA_LOGS "/generated-sw.log"));
  ASSERT_TRUE(server.Drain(2000));
  poll(nullptr, 0, 300);  // read and decoded
  kill(pid, SIGHUP);
  EXPECT_EQ(Wait(pid), 0) << Output("hup", ".err");
  const std::string gpx = Output("hup");
  EXPECT_NE(gpx.find("<trkpt lat="), std::string::npos) << gpx.substr(0, 400);
  EXPECT_TRUE(gpx.ends_with("</trkseg>\n  </trk>\n</gpx>\n"))
      << gpx.substr(gpx.size() - std::min<size_t>(gpx.size(), 200));
}

TEST_F(NmeaSource, UnreachableSourceAndWrongCommandLines) {
  const uint16_t port = FreeLoopbackPort();
  const std::string address = "tcp://127.0.0.1:" + std::to_string(port);
  EXPECT_EQ(Wait(Start({"--source", address}, "refused")), 1);
  EXPECT_NE(Output("refused", ".err").find("Cannot connect to " + address), std::string::npos)
      << Output("refused", ".err");
  const std::pair<std::vector<std::string>, const char*> wrong[] = {
      {{"--source", "tcp://:1"}, "the host to connect to is missing"},
      {{"--duration", "5", "x.log"}, "--duration goes with --source"},
      {{"--source", address, "x.log"}, "exclude each other"},
      {{"--source", address, "--duration", "0"}, "--duration needs a number of seconds"},
      {{"--send", "PMTK605", "x.log"}, "--send goes with --source"},
      {{"--source", address, "--send", "PMTK$605"}, "may stand only at the start"},
      {{"--source", address, "--ntrip", "ntrip://caster"}, "no mountpoint"},
      {{"--share", "tcp://127.0.0.1:10110", "x.log"}, "--share goes with --source"},
      {{"--source", address, "--share"}, "--share needs an address"},
  };
  for (const auto& [args, why] : wrong) {
    const int status = Wait(Start(args, "wrong"));
    EXPECT_NE(status, 0) << why;
    EXPECT_NE(Output("wrong", ".err").find(why), std::string::npos) << Output("wrong", ".err");
  }
}

// Shared on the way, as the program shares: a client gets every byte of the source as it came,
// and standard error tells the address, the client and the bytes while the report stays as it is.
TEST_F(NmeaSource, ASharedSourceReachesATcpClientByteForByte) {
  const std::string log = NMEA_LOGS "/generated-sw.log";
  ASSERT_EQ(Wait(Start({"--summary", log}, "file")), 0);
  TTcpServer server;
  std::string error;
  ASSERT_TRUE(server.Listen("127.0.0.1", 0, error)) << error;
  const std::string source = "tcp://127.0.0.1:" + std::to_string(server.Port());
  const uint16_t sharePort = FreeLoopbackPort();
  const std::string share = "tcp://127.0.0.1:" + std::to_string(sharePort);
  const pid_t pid = Start({"--summary", "--source", source, "--share", share}, "live");
  // The share listens before the source is opened.
  for (int i = 0; i < 500 && server.ClientCount() == 0; ++i) server.Poll(10);
  ASSERT_EQ(server.ClientCount(), 1u);
  const int client = ConnectLoopback(sharePort);
  ASSERT_GE(client, 0);
  for (int i = 0; i < 500 && Output("live", ".err").find("to 1 client") == std::string::npos; ++i) poll(nullptr, 0, 10);
  const std::string bytes = ReadAll(log);
  for (size_t at = 0; at < bytes.size(); at += 61) {
    server.Send(std::string_view(bytes).substr(at, 61));
    server.Drain(1000);
  }
  server.Close();
  EXPECT_EQ(Wait(pid), 0) << Output("live", ".err");
  std::string got;
  char buf[65536];
  for (ssize_t n; (n = ::recv(client, buf, sizeof buf, 0)) > 0;) got.append(buf, static_cast<size_t>(n));
  ::close(client);
  EXPECT_TRUE(got == bytes) << got.size() << " of " << bytes.size() << " bytes";
  EXPECT_EQ(WithoutFirstLine(Output("live")), WithoutFirstLine(Output("file")));
  const std::string said = Output("live", ".err");
  EXPECT_EQ(said.rfind("orvane-nmea: Sharing " + share + " to 0 clients, 0 bytes served\n", 0), 0u) << said;
  EXPECT_NE(
      said.find("orvane-nmea: Sharing " + share + " to 1 client, " + std::to_string(bytes.size()) + " bytes served\n"),
      std::string::npos)
      << said;
}

// An address that cannot be used ends the run before anything is read, saying why.
TEST_F(NmeaSource, AShareAddressThatCannotBeUsedEndsTheRunBeforeReading) {
  TTcpServer taken, server;
  std::string error;
  ASSERT_TRUE(taken.Listen("127.0.0.1", 0, error)) << error;
  ASSERT_TRUE(server.Listen("127.0.0.1", 0, error)) << error;
  const std::string busy = "tcp://127.0.0.1:" + std::to_string(taken.Port());
  const std::pair<std::string, std::string> cases[] = {
      {busy, "Cannot share on " + busy + ": cannot listen on 127.0.0.1 port " + std::to_string(taken.Port()) +
                 ": Address already in use"},
      {"tcp://127.0.0.1:99999", "the port \"99999\" is not a number from 1 to 65535"},
      {"udp://:10110", "the host to send to is missing"},
  };
  for (const auto& [address, why] : cases) {
    EXPECT_EQ(Wait(Start({"--source", "tcp://127.0.0.1:" + std::to_string(server.Port()), "--share", address}, "busy")),
              1);
    EXPECT_NE(Output("busy", ".err").find(why), std::string::npos) << Output("busy", ".err");
    EXPECT_EQ(Output("busy"), "");
    server.Poll(0);
    EXPECT_EQ(server.ClientCount(), 0u) << address << ": the source was opened";
  }
}

TEST_F(NmeaSource, SendWritesTheCommandToTheDeviceAndAListenerSaysItTakesNone) {
  int master = -1, slave = -1;
  char name[128] = {};
  ASSERT_TRUE(OpenRawPty(master, slave, name));
  const pid_t pid = Start({"--source", name, "--send", "PMTK220,1000", "--duration", "1"}, "send");
  ASSERT_TRUE(WaitHeldOpen(pid, name));
  std::string got;
  char buf[64];
  for (int i = 0; i < 100 && got.size() < 18; ++i) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 20) == 1 && (p.revents & POLLIN))
      got.append(buf, static_cast<size_t>(read(master, buf, sizeof buf)));
  }
  EXPECT_EQ(got, "$PMTK220,1000*1F\r\n");
  EXPECT_EQ(Wait(pid), 0) << Output("send", ".err");
  close(master);
  close(slave);

  const std::string udp = "udp://127.0.0.1:" + std::to_string(FreeLoopbackPort(SOCK_DGRAM));
  EXPECT_EQ(Wait(Start({"--source", udp, "--send", "PMTK605", "--duration", "1"}, "udp")), 1);
  EXPECT_NE(Output("udp", ".err").find("only listens for datagrams"), std::string::npos) << Output("udp", ".err");
}

// RTCM 3 frames with their CRC-24Q, as a base station sends them.
std::string RtcmFrame(uint16_t type, int n) {
  std::string f = {'\xD3', 0, 0, static_cast<char>(type >> 4), static_cast<char>((type & 15) << 4)};
  for (int i = 0; i < 20 + n; ++i) f += static_cast<char>(n * 7 + i);
  f[2] = static_cast<char>(f.size() - 3);
  uint32_t crc = 0;
  for (const char c : f) {
    crc ^= static_cast<uint32_t>(static_cast<uint8_t>(c)) << 16;
    for (int b = 0; b < 8; ++b) crc = (crc << 1) ^ ((crc & 0x800000) ? 0x1864CFB : 0);
  }
  f += {static_cast<char>(crc >> 16), static_cast<char>(crc >> 8), static_cast<char>(crc)};
  return f;
}

TEST_F(NmeaSource, CorrectionsRelayedByStr2strReachTheDeviceIntactAndInOrder) {
  if (std::string(STR2STR_PATH).empty()) GTEST_SKIP() << "str2str is not installed (Debian's rtklib)";
  TTcpServer input;
  std::string error;
  ASSERT_TRUE(input.Listen("127.0.0.1", 0, error)) << error;
  const uint16_t casterPort = FreeLoopbackPort();
  const std::string log = (dir / "str2str.err").string();
  const pid_t caster = fork();
  if (caster == 0) {
    dup2(open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDERR_FILENO);
    const std::string in = "tcpcli://127.0.0.1:" + std::to_string(input.Port());
    const std::string out = "ntripc://user:pass@:" + std::to_string(casterPort) + "/MOUNT";
    execl(STR2STR_PATH, STR2STR_PATH, "-in", in.c_str(), "-out", out.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  struct TKill {
    pid_t pid;
    ~TKill() {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  } killCaster{caster};
  for (int i = 0; i < 500 && input.ClientCount() == 0; ++i) input.Poll(10);
  if (input.ClientCount() == 0) GTEST_SKIP() << "str2str did not start as a caster: " << ReadAll(log);

  int master = -1, slave = -1;
  char name[128] = {};
  ASSERT_TRUE(OpenRawPty(master, slave, name));
  const std::string url = "ntrip://user:pass@127.0.0.1:" + std::to_string(casterPort) + "/MOUNT";
  const pid_t pid = Start({"--source", name, "--ntrip", url, "--ntrip-version", "1", "--duration", "8"}, "rtk");
  // A caster not yet listening is tried again after a few seconds.
  for (int i = 0; i < 1000 && Output("rtk", ".err").find("connected to") == std::string::npos; ++i)
    poll(nullptr, 0, 10);
  ASSERT_NE(Output("rtk", ".err").find("connected to"), std::string::npos) << Output("rtk", ".err");

  std::string sent, got;
  char buf[4096];
  for (int n = 0; n < 30; ++n) {
    const std::string f = RtcmFrame(n % 2 ? 1077 : 1005, n);
    sent += f;
    input.Send(f);
    input.Drain(1000);
    for (int i = 0; i < 5; ++i) {
      pollfd p{master, POLLIN, 0};
      if (poll(&p, 1, 10) == 1 && (p.revents & POLLIN))
        got.append(buf, static_cast<size_t>(read(master, buf, sizeof buf)));
    }
  }
  for (int i = 0; i < 300 && got.size() < sent.size(); ++i) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 10) == 1 && (p.revents & POLLIN))
      got.append(buf, static_cast<size_t>(read(master, buf, sizeof buf)));
  }
  EXPECT_EQ(got.size(), sent.size());
  EXPECT_TRUE(got == sent) << "the frames did not arrive intact and in order";
  kill(pid, SIGINT);
  EXPECT_EQ(Wait(pid), 0) << Output("rtk", ".err");

  // A wrong password is said as such, and ends the run.
  const std::string wrong = "ntrip://user:wrong@127.0.0.1:" + std::to_string(casterPort) + "/MOUNT";
  EXPECT_EQ(Wait(Start({"--source", name, "--ntrip", wrong, "--duration", "8"}, "wrong")), 1);
  EXPECT_NE(Output("wrong", ".err").find("refused the user name or password"), std::string::npos)
      << Output("wrong", ".err");
  close(master);
  close(slave);
}

}  // namespace
}  // namespace orvane
