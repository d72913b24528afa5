#pragma once
#include <QString>

// The one table of submission result codes: the client's own checks, the signing components,
// the transport and the server's procedures share this code space.
namespace ResultCodes {

constexpr int Ok = 0;
constexpr int UnknownFormat = -14;
constexpr int AlreadySigned = -15;
constexpr int UnsupportedType = -16;
constexpr int NotCorrectable = -17;
constexpr int NotRevocable = -18;
constexpr int Forbidden = -11;
constexpr int Transport = -98;
constexpr int Stopped = -99; // the workflow already told the user why

// The code's message; empty for a code without one.
QString text(int code);

// "Ошибка N: " + text + extra, as the user sees it.
QString message(int code, const QString &extra);

// Whether a code is reported at all (0 and -99 never are).
inline bool isReported(int code) { return code != Ok && code != Stopped; }

} // namespace ResultCodes
