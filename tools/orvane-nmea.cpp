// SPDX-License-Identifier: GPL-3.0-or-later
// orvane-nmea: decodes an NMEA log, or standard input, through exactly the framing and decoders
// the live receiver goes through, and prints what they made of it: the data monitor's blocks,
// one JSON object per decoded sentence, or a summary of the whole log. A live source can be
// shared with other programs on the way, as the program shares it.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/HostConv.h"
#include "net/NtripClient.h"
#include "net/StreamShare.h"
#include "nmea/NmeaCommand.h"
#include "nmea/Receiver.h"
#include "nmea/ReportGpx.h"
#include "nmea/ReportJson.h"
#include "nmea/ReportStats.h"
#include "nmea/ReportSummary.h"
#include "nmea/ReportText.h"
#include "tools/ToolArgs.h"

namespace orvane {
namespace {

constexpr const char* kUsage =
    "Usage: orvane-nmea [OPTION]... [FILE]\n"
    "       orvane-nmea [OPTION]... --source ADDRESS [--duration SECONDS]\n"
    "Decodes an NMEA 0183 log (standard input when FILE is absent or \"-\"), or what a live\n"
    "source sends, through the same framing and decoders as a live receiver and prints what\n"
    "they made of it.\n"
    "\n"
    "  (no option)       after each GGA, GLL and RMC the data monitor's block, after each\n"
    "                    GSV cycle the satellite table, and the fix caption when it changes\n"
    "  --json            one JSON object per decoded sentence, with every GPS field\n"
    "  --summary         sentence counts, fix times and quality, extent of the positions,\n"
    "                    satellites and datums of the whole log\n"
    "  --stats           how good the fixes are: count, mean position, CEP50, CEP95, 2DRMS,\n"
    "                    sigmas east, north and up and the span, for all fixes and for each\n"
    "                    fix quality; as one JSON object with --json (multi-GNSS talkers\n"
    "                    are decoded as with --gnss)\n"
    "  --ref REFERENCE   what --stats counts offsets from: mean (the default), first, or\n"
    "                    LAT,LON in signed decimal degrees (WGS 84)\n"
    "  --gpx             every fix of the log as a GPX 1.1 track in WGS 84, one segment per\n"
    "                    run without a gap of more than a minute\n"
    "  --gnss            decode the talkers of multi-GNSS receivers too (GN, GL, GA, GB, BD,\n"
    "                    GQ, QZ, GI besides GP), with up to 64 satellites of all systems\n"
    "  --gpsfix GSA|RMC  the sentence whose position marks a fix valid (default GSA)\n"
    "  --chunk-size N    bytes handed to the receive path at a time (default 4096)\n"
    "  --source ADDRESS  read tcp://HOST:PORT, udp://[ADDRESS]:PORT (10110 by default),\n"
    "                    gpsd://HOST[:PORT][/DEVICE] or a serial device such as /dev/ttyACM0\n"
    "                    until it ends, SECONDS pass, or SIGINT, SIGTERM or SIGHUP comes\n"
    "  --duration S      seconds to read a live source for (default: until it ends)\n"
    "  --baud N|auto     line speed of a serial device (default 4800); auto tries the\n"
    "                    speeds until sentences with good checksums arrive\n"
    "  --send SENTENCE   send SENTENCE (\"$\" and the checksum added when missing) to the\n"
    "                    --source, a serial device or tcp://, before reading it; repeatable\n"
    "  --ntrip URL       write the corrections of ntrip://[USER:PASSWORD@]HOST[:PORT]/MOUNT\n"
    "                    (port 2101 by default) to the --source while reading it, sending\n"
    "                    the receiver's GGA every 10 s when the mountpoint asks for it\n"
    "  --ntrip-gga WHEN  send the GGA \"asked\" (default), \"always\" or \"never\"\n"
    "  --ntrip-version N speak NTRIP 1 (HTTP/1.0) or 2 (HTTP/1.1, the default)\n"
    "  --share ADDRESS   share what the --source sends with other programs while reading it,\n"
    "                    as Orvane --share does: every byte as it comes to the TCP clients of\n"
    "                    tcp://HOST:PORT, or each sentence as a datagram to udp://HOST:PORT;\n"
    "                    the address, the clients and the bytes are told on standard error.\n"
    "                    Not for a log FILE, which is read at full speed and so would be over\n"
    "                    before a client came: Orvane --share ADDRESS LOG replays one at its pace\n"
    "  --help            this text\n"
    "  --version         the version\n"
    "\n"
    "Exit status: 0 when the log was read to its end (a live source: until it ended, the\n"
    "seconds passed or a signal came), 1 when it could not be read, nothing in it could be\n"
    "decoded or the --share address cannot be used, 2 for a wrong command line.\n";

// ---- command line ---------------------------------------------------------------------------

enum class TMode { Text, Json, Summary, Gpx, Stats };

int Usage(const std::string& message) { return UsageError("orvane-nmea", message); }

std::string BaseName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

volatile std::sig_atomic_t Stop = 0;
void OnSignal(int) { Stop = 1; }

// The receiver's poll timer, ticked by the loop below instead of an event loop.
struct TManualTimer final : TPollTimer {
  void Start(uint32_t periodMs) override {
    Running = true;
    Period = periodMs;
  }
  void Stop() override { Running = false; }
  bool Running = false;
  uint32_t Period = TReceiver::kPollMs;
};

// Moves the corrections on: the caster's bytes written to the receiver, its position to the
// caster. False, with `error`, when the caster refused or the receiver takes no bytes.
bool Corrections(TReceiver& receiver, TNtripClient& ntrip, std::string& error) {
  // Corrections wait in the caster's connection until the receiver can take them.
  if (!receiver.SourceOpen() || receiver.Source().Connecting()) return true;
  ntrip.SetGga(receiver.LastGga());
  std::string bytes;
  ntrip.Poll(bytes);
  if (ntrip.State() == TNtripClient::TState::Refused)
    return (error = ntrip.Config().Text() + ": " + ntrip.LastError()), false;
  if (!bytes.empty() && !receiver.Send(bytes, error)) return (error = "corrections not written: " + error), false;
  return true;
}

// Ticks the receiver's poll until its source ends, `seconds` pass (0: no limit) or a stop signal
// comes, and `between` after each tick. False, with `error`, when the source cannot be opened or
// fails on the way.
bool ReadLive(TReceiver& receiver, const TManualTimer& timer, double seconds, const std::vector<std::string>& commands,
              TNtripClient* ntrip, const std::function<void()>& between, std::string& error) {
  using clock = std::chrono::steady_clock;
  const auto deadline =
      clock::now() + std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(seconds));
  auto timeLeft = [&] { return seconds <= 0 || clock::now() < deadline; };
  const TByteSource& source = receiver.Source();
  if (!receiver.OpenSource()) return (error = source.LastError()), false;
  // Told to end on a loss, the receiver stops its poll timer when the source ends.
  size_t sent = 0;
  while (!Stop && timeLeft() && timer.Running) {
    // The commands go out once the connection stands, before anything is read.
    for (; sent < commands.size() && !source.Connecting(); ++sent)
      if (!receiver.Send(commands[sent], error)) return (error = "nothing more was sent: " + error), false;
    source.Wait(static_cast<int>(timer.Period));
    receiver.PollTick();
    between();
    if (ntrip && !Corrections(receiver, *ntrip, error)) return false;
  }
  // What was read before the end is handled too, as a file's last bytes are.
  while (timer.Running && receiver.HasUnhandled()) receiver.PollTick();
  if (!timer.Running) {
    if (source.PeerClosed()) return true;
    error = receiver.SerialPort() ? "\"" + source.Name() + "\" hung up" : source.LastError();
    return false;
  }
  // A signal ends the run as it does once connected, also while a name is still looked up.
  if (source.Connecting() && !Stop)
    return (error = source.Name() + ": no connection within " + FormatShortest(seconds) + " seconds"), false;
  return true;
}

// The share's line on standard error, as the program's console tells it: at the start, when a
// client comes, leaves or is let go, and at the end (the bytes alone change with every piece).
class TShareReport {
public:
  explicit TShareReport(const TStreamShare& share) : Share(share) {}
  void Tell(bool always = false) {
    const size_t clients = Share.ClientCount(), dropped = Share.DroppedCount();
    if (!always && clients == Clients && dropped == Dropped) return;
    Clients = clients, Dropped = dropped;
    std::fprintf(stderr, "orvane-nmea: %s\n", Share.StatusText().c_str());
  }

private:
  const TStreamShare& Share;
  size_t Clients = 0, Dropped = 0;
};

// How long the end of a live source waits for the share's clients to take what was read.
constexpr int kShareDrainMs = 2000;

int Run(int argc, char** argv) {
  TMode mode = TMode::Text;
  bool modeSet = false;
  bool gnss = false;
  std::string gpsFix = "$GPGSA";
  size_t chunk = 4096;
  const char* path = nullptr;
  const char* source = nullptr;
  double seconds = 0;
  uint32_t baud = 4800;
  bool autoBaud = false;
  std::vector<std::string> commands;
  std::optional<TNtripConfig> ntrip;
  TNtripConfig ntripOptions;
  bool json = false, stats = false;
  std::optional<TReference> reference;
  const char* shareAddress = nullptr;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (const std::optional<int> done = HelpOrVersion(a, "orvane-nmea", kUsage)) return *done;
    if (a == "--stats") {
      stats = true;
    } else if (a == "--ref") {
      const char* v = value();
      if (!v || !(reference = ParseReference(v)))
        return Usage("--ref needs mean, first, or LAT,LON in decimal degrees (such as 35.6812,139.7671)");
    } else if (a == "--json" || a == "--summary" || a == "--gpx") {
      json = json || a == "--json";
      const TMode m = a == "--json" ? TMode::Json : a == "--summary" ? TMode::Summary : TMode::Gpx;
      if (modeSet && m != mode) return Usage("--json, --summary and --gpx exclude each other");
      mode = m;
      modeSet = true;
    } else if (a == "--gnss") {
      gnss = true;
    } else if (a == "--gpsfix") {
      const char* v = value();
      if (!v) return Usage("--gpsfix needs GSA or RMC");
      const std::string_view s = v;
      if (s == "GSA" || s == "$GPGSA")
        gpsFix = "$GPGSA";
      else if (s == "RMC" || s == "$GPRMC")
        gpsFix = "$GPRMC";
      else
        return Usage("--gpsfix takes GSA or RMC, not '" + std::string(s) + "'");
    } else if (a == "--chunk-size") {
      const char* v = value();
      int32_t n = 0;
      if (!v || !TryStrToInt(v, n) || n < 1 || n > (1 << 24))
        return Usage("--chunk-size needs a number of bytes from 1 to 16777216");
      chunk = static_cast<size_t>(n);
    } else if (a == "--source") {
      if (!(source = value())) return Usage("--source needs an address, such as tcp://127.0.0.1:10110");
    } else if (a == "--duration") {
      const char* v = value();
      if (!v || !ParseNumber(std::string_view(v), seconds) || !(seconds > 0 && seconds <= 366 * 86400.0))
        return Usage("--duration needs a number of seconds above 0");
    } else if (a == "--baud") {
      const char* v = value();
      if (v && std::string_view(v) == "auto")
        autoBaud = true;
      else if (!v || !ParseNumber(std::string_view(v), baud) || baud < 50 || baud > 4000000)
        return Usage("--baud needs a line speed in bits per second, or auto");
    } else if (a == "--send") {
      const char* v = value();
      std::string sentence, why;
      if (!v) return Usage("--send needs a sentence, such as PMTK220,1000");
      if (!FrameCommand(v, sentence, why)) return Usage("--send '" + std::string(v) + "': " + why);
      commands.push_back(std::move(sentence));
    } else if (a == "--ntrip") {
      const char* v = value();
      std::string why;
      TNtripConfig c = ntripOptions;
      if (!v) return Usage("--ntrip needs an address, such as ntrip://user:password@caster:2101/MOUNT");
      if (!ParseNtripUrl(v, c, why)) return Usage("--ntrip " + why);
      ntrip = c;
    } else if (a == "--ntrip-gga") {
      const char* v = value();
      const std::string_view w = v ? v : "";
      if (w != "asked" && w != "always" && w != "never") return Usage("--ntrip-gga takes asked, always or never");
      ntripOptions.Gga = w == "always" ? TNtripGga::Always : w == "never" ? TNtripGga::Never : TNtripGga::WhenAsked;
    } else if (a == "--ntrip-version") {
      const char* v = value();
      const std::string_view w = v ? v : "";
      if (w != "1" && w != "2") return Usage("--ntrip-version takes 1 or 2");
      ntripOptions.Version = w == "1" ? 1 : 2;
    } else if (a == "--share") {
      if (!(shareAddress = value()) || !*shareAddress)
        return Usage("--share needs an address, such as tcp://127.0.0.1:10110 or udp://192.168.1.255:10110");
    } else if (a.size() > 1 && a[0] == '-') {
      return Usage("unknown option '" + std::string(a) + "'");
    } else if (path) {
      return Usage("one log at a time");
    } else {
      path = argv[i];
    }
  }
  // --stats with --json is one JSON object of figures, not one per sentence.
  if (stats) {
    if (modeSet && !(json && mode == TMode::Json))
      return Usage("--stats goes with --json only, not --summary or --gpx");
    mode = TMode::Stats;
  } else if (reference) {
    return Usage("--ref goes with --stats");
  }
  if (source && path) return Usage("a log FILE and --source exclude each other");
  if (!source && seconds > 0) return Usage("--duration goes with --source");
  if (!source && !commands.empty()) return Usage("--send goes with --source: a log takes no commands");
  if (!source && ntrip) return Usage("--ntrip goes with --source: the corrections go to a receiver");
  // A log is read in a moment: a client would get all of it at once or, connecting a little
  // later, nothing. The program's replay shares one at its pace.
  if (!source && shareAddress)
    return Usage(
        "--share goes with --source: a log is read at full speed, so use Orvane --share ADDRESS LOG "
        "to share it at the replay's pace");
  if (ntrip) {
    // The options apply wherever they stand on the line.
    ntrip->Gga = ntripOptions.Gga;
    ntrip->Version = ntripOptions.Version;
  }
  const bool useStdin = !source && (!path || std::string_view(path) == "-");
  const std::string name = source ? std::string(source) : useStdin ? "standard input" : std::string(path);

  int fd = 0;
  if (!useStdin && !source) {
    fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      std::fprintf(stderr, "orvane-nmea: cannot open \"%s\": %s\n", path, std::strerror(errno));
      return 1;
    }
  }

  TNmeaRec rec;
  // The program's defaults of the two settings the decoders read.
  rec.GpsFix = gpsFix;
  rec.GpsDatum = "WGS 84";
  // The figures need only the GGA, whichever talker sends it: RTK receivers send $GNGGA.
  rec.Gnss = gnss || mode == TMode::Stats;
  TOut out;
  TTextDisplay text(rec, out);
  // The live receiver's own road: a file's bytes go to its processor, a source's through its poll.
  TManualTimer pollTimer;
  TReceiver receiver(rec, {.Poll = &pollTimer});
  receiver.SetEndOnLoss(true);
  if (mode == TMode::Text) receiver.AddDisplay(text);
  TNmeaProc& proc = receiver.Proc();
  TSummary summary(rec, proc);
  std::unique_ptr<TGpxLog> gpx;
  TFixCollector fixes;
  if (mode == TMode::Json) {
    receiver.OnSentence = [&](const TSentenceInfo& info) {
      if (info.outcome != TSentenceOutcome::Decoded) return;
      AppendJsonRecord(out.buf, info.type, rec, proc.GsvSatCount());
      out.MaybeFlush();
    };
  } else if (mode == TMode::Summary) {
    receiver.OnSentence = [&](const TSentenceInfo& info) { summary.Add(info); };
  } else if (mode == TMode::Stats) {
    receiver.OnSentence = [&](const TSentenceInfo& info) { fixes.Add(info, rec, proc.Fields()); };
  } else if (mode == TMode::Gpx) {
    gpx = std::make_unique<TGpxLog>(rec, proc, out.buf,
                                    useStdin ? std::string("NMEA log")
                                    : source ? name
                                             : BaseName(name));
    receiver.OnSentence = [&](const TSentenceInfo& info) {
      gpx->Add(info);
      out.MaybeFlush();
    };
  }

  // What a log must have given for its reading to count as a success.
  int64_t framed = 0, sentences = 0, decoded = 0, gnssIgnored = 0, badChecksum = 0;
  receiver.OnSentence = [&, observe = std::move(receiver.OnSentence)](const TSentenceInfo& info) {
    ++framed;
    sentences += info.outcome != TSentenceOutcome::Dropped;
    decoded += info.outcome == TSentenceOutcome::Decoded;
    gnssIgnored += info.outcome == TSentenceOutcome::Ignored && IsGnssOnlySentence(info.address);
    badChecksum += info.outcome == TSentenceOutcome::BadChecksum;
    if (observe) observe(info);
  };

  std::vector<uint8_t> buf(chunk);
  uint64_t bytes = 0;
  int status = 0;
  receiver.OnReceived = [&](std::string_view data) { bytes += data.size(); };
  std::unique_ptr<TStreamShare> share;
  std::unique_ptr<TShareReport> shareReport;
  if (source) {
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    // A hang-up (the terminal closed, a session ended) stops the reading as the others do, so
    // that what was received is still reported.
    for (const int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &sa, nullptr);
    receiver.SetSourceAddress(source);
    if (TCommPortDriver* port = receiver.SerialPort()) {
      // At the given speed, also one the rate table lacks, with RTS and DTR on as a terminal has them.
      port->SetLineSpeed(baud);
      port->SetComPortHwHandshaking(hhNONERTSON);
      if (autoBaud) {
        receiver.SetAutoSpeed(true);
        // The speeds tried and the one found, as the program's log says them.
        receiver.OnLog = [](const std::string& line) { std::fprintf(stderr, "orvane-nmea: %s\n", line.c_str()); };
      }
    }
    std::string error;
    // Bound before anything is read, so that a port another program holds ends the run at once.
    if (shareAddress) {
      share = std::make_unique<TStreamShare>();
      const std::vector<std::string> failed = share->Apply(ShareForAddress(shareAddress));
      for (const std::string& f : failed) std::fprintf(stderr, "orvane-nmea: %s\n", f.c_str());
      if (!failed.empty()) return 1;
      shareReport = std::make_unique<TShareReport>(*share);
      shareReport->Tell(true);
      receiver.OnReceived = [&bytes, &share](std::string_view data) {
        bytes += data.size();
        share->Feed(data);
      };
    }
    const auto between = [&share, &shareReport] {
      if (!share) return;
      share->Poll();
      shareReport->Tell();
    };
    std::unique_ptr<TNtripClient> corrections;
    if (ntrip) {
      corrections = std::make_unique<TNtripClient>();
      corrections->OnLog = [](const std::string& line) {
        std::fprintf(stderr, "orvane-nmea: NTRIP: %s\n", line.c_str());
      };
      corrections->Start(*ntrip);
    }
    if (!ReadLive(receiver, pollTimer, seconds, commands, corrections.get(), between, error)) {
      std::fprintf(stderr, "orvane-nmea: %s\n", error.c_str());
      status = 1;
    }
    if (share) {
      // What the clients have not yet taken goes out before they are let go, within a bound.
      share->Drain(kShareDrainMs);
      shareReport->Tell(true);
    }
  }
  while (!source) {
    const ssize_t n = ::read(fd, buf.data(), chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      std::fprintf(stderr, "orvane-nmea: cannot read \"%s\": %s\n", name.c_str(), std::strerror(errno));
      status = 1;
      break;
    }
    if (n == 0) break;
    bytes += static_cast<uint64_t>(n);
    // A read that ends between CR and LF is as harmless as a serial delivery that does.
    proc.ProcessReceivedBytes(buf.data(), static_cast<size_t>(n));
  }
  if (fd > 0) ::close(fd);

  if (status == 0 && !proc.PendingText().empty() && framed > 0)
    std::fprintf(stderr, "orvane-nmea: \"%s\": %zu bytes at the end have no line end and were not decoded\n",
                 name.c_str(), proc.PendingText().size());
  // A log that gave nothing is a failure (a wrong file, a wrong option), not an empty report.
  if (status == 0 && !source && decoded == 0) {
    status = 1;
    if (bytes == 0)
      std::fprintf(stderr, "orvane-nmea: \"%s\" is empty\n", name.c_str());
    else if (framed == 0)
      std::fprintf(stderr, "orvane-nmea: \"%s\": no line end anywhere, so it holds no NMEA sentence\n", name.c_str());
    else if (sentences == 0)
      std::fprintf(stderr, "orvane-nmea: \"%s\" holds no NMEA sentence (no line begins with \"$\")\n", name.c_str());
    else if (badChecksum > 0)
      std::fprintf(stderr, "orvane-nmea: \"%s\": nothing decoded; %lld sentences have a checksum that does not match\n",
                   name.c_str(), static_cast<long long>(badChecksum));
    else if (gnssIgnored > 0 && !gnss)
      std::fprintf(stderr, "orvane-nmea: \"%s\": nothing decoded; its %lld $GN... sentences need --gnss\n",
                   name.c_str(), static_cast<long long>(gnssIgnored));
    else
      std::fprintf(stderr,
                   "orvane-nmea: \"%s\": nothing decoded: none of its %lld sentences is a complete GGA, GLL, "
                   "RMC, GSA, GSV or $PGRMM\n",
                   name.c_str(), static_cast<long long>(sentences));
  }
  if (gpx) gpx->Finish();
  if (mode == TMode::Summary && status == 0) {
    summary.Print(out.buf, name, bytes);
    // On standard error, so that the summary itself stays as it always was.
    if (summary.GnssIgnoredCount())
      std::fprintf(stderr,
                   "orvane-nmea: \"%s\": this receiver sends $GN... sentences (%lld ignored), which "
                   "orvane-nmea decodes only with --gnss\n",
                   name.c_str(), static_cast<long long>(summary.GnssIgnoredCount()));
  }
  if (mode == TMode::Stats && status == 0) {
    if (fixes.Set.Fixes().empty()) {
      std::fprintf(stderr, "orvane-nmea: \"%s\": no GGA with a fix, so there is nothing to judge\n", name.c_str());
      status = 1;
    } else if (json) {
      PrintStatsJson(out.buf, fixes.Set, reference.value_or(TReference{}));
    } else {
      PrintStatsText(out.buf, fixes.Set, reference.value_or(TReference{}));
    }
  }
  if (!out.Finish()) {
    std::fprintf(stderr, "orvane-nmea: cannot write standard output: %s\n", std::strerror(errno));
    return 1;
  }
  return status;
}

}  // namespace
}  // namespace orvane

int main(int argc, char** argv) { return orvane::Run(argc, argv); }
