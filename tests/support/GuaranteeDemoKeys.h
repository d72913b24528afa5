#pragma once
#include <QString>

// Keys of the demo rows (scripts/guarantee-db/demo.sql) the guarantee tests name.
namespace GuaranteeDemoKeys {
inline QString key(const char *tail) { return QStringLiteral("{6A1C0000-0000-4000-8000-") + QLatin1String(tail) + QLatin1Char('}'); }
inline const QString contract = key("0000000000C1");  // ДГ-101/2026, two carriers
inline const QString contract2 = key("0000000000C2"); // ТР-7/2026
inline const QString carrierA = key("0000000001A1");  // ООО «Вестра Логистик», the contract's client
inline const QString carrierB = key("0000000001B2");  // ЧТУП «Борвиль-Транс»
inline const QString carrier2 = key("0000000002A1");
inline const QString tractorA = key("0000000A0001");       // AB 1234-7
inline const QString tractorExpired = key("0000000A0002"); // AB 0001-7, policy ended yesterday
inline const QString trailerA = key("0000000A0003");       // A 5678 A-7, policy ends today
inline const QString tractorB = key("0000000A0004");       // AE 7777-7, no policy end
inline const QString withdrawn = key("0000000A0005");      // status 1
inline const QString trailerB = key("0000000A0006");
inline const QString tractor2 = key("0000000A0007");
inline const QString trailer2 = key("0000000A0008");
} // namespace GuaranteeDemoKeys
