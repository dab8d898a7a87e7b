// SPDX-License-Identifier: GPL-3.0-or-later
// The caster side of corrections over HTTP as a receiver's client speaks it: the address
// (ntrip://user:password@host:2101/MOUNT), the request of version 1.0 or 2.0 with Basic
// authentication, the answer's head ("ICY 200 OK", "HTTP/1.1 200 OK", "SOURCETABLE 200 OK", an
// error), chunked bodies, and the sourcetable with each mountpoint's distance from a position.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

constexpr uint16_t kNtripPort = 2101;

// When the receiver's position goes to the caster: when the mountpoint's sourcetable entry asks
// for it (a virtual reference station), always, or never.
enum class TNtripGga : uint8_t { WhenAsked, Always, Never };

struct TNtripConfig {
  std::string Host;
  uint16_t Port = kNtripPort;
  std::string Mount;  // without the leading "/"
  std::string User, Password;
  int Version = 2;  // 1: HTTP/1.0 answered "ICY 200 OK"; 2: HTTP/1.1 with Ntrip-Version
  TNtripGga Gga = TNtripGga::WhenAsked;

  // "host:2101/MOUNT", as messages name the stream.
  std::string Text() const;
};

// ntrip://[USER[:PASSWORD]@]HOST[:PORT]/MOUNT, user and password %-escaped where they hold ":",
// "@" or "/". False, with `error`, for a text that is no such address.
bool ParseNtripUrl(std::string_view url, TNtripConfig& config, std::string& error);

// The request for `config`'s mountpoint, or for the sourcetable when `table` is set.
std::string NtripRequest(const TNtripConfig& config, bool table);

std::string Base64(std::string_view bytes);

// Decodes a chunked body as it arrives, a piece at a time.
class TChunkedDecoder {
public:
  // Appends the data of the chunks that `in` completes or continues to `out`; false, with
  // Error(), when the framing is broken.
  bool Feed(std::string_view in, std::string& out);
  // The last, empty chunk has come.
  bool Ended() const { return State == TState::Done; }
  const std::string& Error() const { return Error_; }

private:
  enum class TState { Size, Extension, SizeLf, Data, DataCr, DataLf, Trailer, Done };
  TState State = TState::Size;
  uint64_t Left = 0;
  int Digits = 0;
  bool TrailerLineEmpty = true;
  std::string Error_;
};

// The caster's answer as it arrives: its head, then the body (dechunked).
class TNtripReply {
public:
  enum class TKind { Pending, Data, Sourcetable, Refused };
  // `mount` names the mountpoint asked for in messages; empty when the table was asked for.
  explicit TNtripReply(std::string mount = {}) : Mount(std::move(mount)) {}
  // Appends the body bytes `in` brings to `body`. False when the answer is a refusal or broken:
  // Kind() is then Refused and Error() says why in words.
  bool Feed(std::string_view in, std::string& body);
  TKind Kind() const { return Kind_; }
  int Status() const { return Status_; }
  bool Chunked() const { return Chunked_; }
  // The body has ended (a last chunk) and nothing more is to come.
  bool Ended() const { return Chunks.Ended(); }
  const std::string& Error() const { return Error_; }

  static constexpr size_t kMaxHead = 16 << 10;

private:
  bool Refuse(std::string why);
  bool ParseHead(std::string_view head);
  bool Body(std::string_view in, std::string& body);

  std::string Mount;
  std::string Head;
  TKind Kind_ = TKind::Pending;
  int Status_ = 0;
  bool Chunked_ = false;
  bool AfterIcy = false;  // "ICY 200 OK" seen; a header block may or may not follow it
  TChunkedDecoder Chunks;
  std::string Error_;
};

struct TMountpoint {
  std::string Mount, Identifier, Format, FormatDetails, Network, Country;
  bool HasPosition = false;
  double Lat = 0, Lon = 0;  // degrees
  bool Nmea = false;        // the caster wants the receiver's position (GGA)
  std::string Authentication;
  double DistanceKm = -1;  // from the current fix; -1 when either position is unknown
};

// The "STR;" lines of a sourcetable, in its order.
std::vector<TMountpoint> ParseSourcetable(std::string_view text);
// The table has come whole: its "ENDSOURCETABLE" line is there.
bool SourcetableEnded(std::string_view text);
// The position of a GGA sentence ("$GPGGA,time,ddmm.mm,N,dddmm.mm,E,quality,...") in degrees;
// false when it has none.
bool GgaPosition(std::string_view gga, double& lat, double& lon);
// Great-circle distance in kilometres.
double DistanceKm(double lat1, double lon1, double lat2, double lon2);
// Each entry's distance from (lat, lon) in degrees, nearest first; entries without a position last.
void SortByDistance(std::vector<TMountpoint>& table, double lat, double lon);

}  // namespace orvane
