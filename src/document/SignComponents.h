#pragma once
#include <QByteArray>
#include <QLibrary>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

// The outside signing components, loaded as shared libraries with C interfaces:
// - the signing library named by CryptoXMLPath, exporting SignXML;
// - the signed-XML server, libstbcrypt.so in the component folder;
// - the device library, libenigmack.so in the component folder.
// Wide-character texts cross these interfaces as NUL-terminated UTF-16.
namespace SignComponents {

// The signing library's file: VORLENT_CRYPTOXML_PATH when set, otherwise the key
// CryptoXMLPath of section [CSPKernel] in iniFile. Empty when neither names one.
QString cryptoXmlPath(const QString &iniFile = QStringLiteral("/etc/enigma/cspkernel.ini"));

// Where the signed-XML server and the device library are looked for: componentDirFor the
// running executable's folder unless set otherwise (tests, tools).
QString componentDir();
// <executableDir>/../<the install's component folder> when it holds the components (an
// installed program), otherwise executableDir itself (a build tree).
QString componentDirFor(const QString &executableDir);
void setComponentDir(const QString &dir);

// useCryptoXML: the signing library is used only when its SignXML was found and the
// setting CryptoXML is "1".
bool useCryptoXml(bool signXmlFound, const QString &cryptoXmlSetting);

} // namespace SignComponents

class SigningLibrary
{
public:
    // Loads the library and looks up SignXML; any failure leaves it absent.
    explicit SigningLibrary(const QString &path);

    bool hasSignXml() const { return m_signXml != nullptr; }
    QString errorString() const { return m_error; }

    // Calls SignXML with an output buffer of bufferSize bytes and returns its code; on 0,
    // output holds the signed UTF-8 bytes. An empty keySerial is passed as null.
    // Throws DocumentError when SignXML is absent.
    int signXml(const QByteArray &input, const QString &docId, const QString &keySerial, int bufferSize,
                QByteArray *output) const;

    // The process-wide instance, loaded from cryptoXmlPath() on first use (at start).
    static const SigningLibrary &instance();
    // Replaces the process-wide instance with the library at path (tools, tests).
    static void load(const QString &path);

private:
    using SignXmlFn = int32_t (*)(const uint8_t *, int32_t, const char16_t *, const char16_t *, uint8_t *, int32_t *);
    QLibrary m_library;
    SignXmlFn m_signXml = nullptr;
    QString m_error;
};

// One instance of the signed-XML server; a new one is made for each signing.
class SignedXmlServer
{
public:
    static constexpr int signMode = 13;

    // Throws DocumentError when libstbcrypt.so or one of its functions is missing.
    explicit SignedXmlServer(const QString &dir = SignComponents::componentDir());

    // The server's signing method: returns its result code, and on 0 the signed text.
    // Throws DocumentError when the call itself fails.
    int sign(const QString &text, const QString &keySerial, const QStringList &ids, int mode,
             QString *signedText) const;

private:
    using SignFn = int32_t (*)(const char16_t *, const char16_t *, const char16_t *const *, int32_t, int32_t,
                               char16_t **, int32_t *);
    using FreeFn = void (*)(void *);
    QLibrary m_library;
    SignFn m_sign = nullptr;
    FreeFn m_free = nullptr;
};

// The device library: whether the signing device with a key serial is plugged in.
class DeviceLibrary
{
public:
    using DeviceId = std::array<uint8_t, 8>;

    // Loads libenigmack.so; isLoaded() tells whether that worked.
    explicit DeviceLibrary(const QString &dir = SignComponents::componentDir());

    bool isLoaded() const { return m_library.isLoaded(); }
    QString errorString() const { return m_library.errorString(); }

    // OpenDevice: a handle, negative when no device with that id is present.
    // Throws DocumentError when the library lacks the function.
    int openDevice(const DeviceId &id) const;
    void closeDevice(int handle) const;

    // The first 16 hexadecimal digits of keySerial as a 64-bit number, least significant
    // byte first. Throws DocumentError for a shorter serial or a non-hexadecimal digit.
    static DeviceId deviceId(const QString &keySerial);

private:
    using OpenFn = int32_t (*)(const uint8_t *);
    using CloseFn = int32_t (*)(int32_t);
    mutable QLibrary m_library;
};
