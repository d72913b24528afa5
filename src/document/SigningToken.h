#pragma once
#include <QDateTime>
#include <QString>

// Soft signing tokens: the folder <tokensDir>/<serial> with key.pem (EC P-256 private key)
// and cert.pem (its certificate). The reference signing components sign with them and
// count a token as plugged in while its folder exists.
namespace SigningToken {

// The OID of the certificate extension that holds the taxpayer number (УНП).
inline constexpr const char *taxpayerNumberOid = "1.2.112.1.2.1.1.1.1.2";

// $VORLENT_TOKENS, else $XDG_DATA_HOME/vorlent/tokens, else ~/.local/share/vorlent/tokens.
QString tokensDir();

// A key serial is 16 hexadecimal digits.
bool isValidSerial(const QString &serial);

// Creates the token of serial: a fresh key and a self-signed certificate whose subject
// holds CN=name and SERIALNUMBER=serial and whose taxpayer-number extension holds unp
// (a UTF8String of digits). The certificate is in force for three years from validFrom
// (by default a day before now). Returns the token folder; throws DocumentError with a
// message for the user on a bad argument, an existing token or a write failure.
QString create(const QString &serial, const QString &unp, const QString &name, const QDateTime &validFrom = {});

} // namespace SigningToken
