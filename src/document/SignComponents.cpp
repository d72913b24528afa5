/*
 * Locates and loads the native components used for signing: the signing library, the signed-XML
 * server and the device library. Each one opens a shared library and resolves its entry points by
 * name. The signing library is held in one process-wide object, created on the first instance()
 * call or replaced by load(). Its load errors are stored and raised only when signXml is called,
 * while the server's errors are raised when it is constructed. Strings cross as UTF-16 pointers
 * into QString buffers, valid only for the call they are passed to.
 */
#include "SignComponents.h"

#include "DocumentError.h"
#include "platform/HugePages.h"
#include "platform/IniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <memory>
#include <vector>

namespace {

// This holds the override set by setComponentDir; while it is empty, the directory is worked out
// from the executable's location.
QString g_componentDir;

QString libraryIn(const QString &dir, const QString &fileName)
{
    return QDir(dir).filePath(fileName);
}

const char16_t *wideOrNull(const QString &text)
{
    // An empty key serial reaches the library as a null pointer rather than an empty string.
    return text.isEmpty() ? nullptr : reinterpret_cast<const char16_t *>(text.utf16());
}

const char16_t *wide(const QString &text)
{
    return reinterpret_cast<const char16_t *>(text.utf16());
}

std::unique_ptr<SigningLibrary> &globalLibrary()
{
    // A function-local static, shared by instance() and load().
    static std::unique_ptr<SigningLibrary> library;
    return library;
}

} // namespace

namespace SignComponents {

QString cryptoXmlPath(const QString &iniFile)
{
    // The environment variable takes precedence over the ini setting; only the value from the ini
    // is trimmed.
    QString fromEnvironment = qEnvironmentVariable("VORLENT_CRYPTOXML_PATH");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return IniFile(iniFile).readString(QStringLiteral("CSPKernel"), QStringLiteral("CryptoXMLPath"), {}).trimmed();
}

QString componentDirFor(const QString &executableDir)
{
    // Installed: <prefix>/bin/vorlent with the components in <prefix>/VORLENT_COMPONENT_DIR;
    // in a build tree they lie beside the executable.
    QString installed = QDir::cleanPath(executableDir + QStringLiteral("/../" VORLENT_COMPONENT_DIR));
    // The installed directory is used only when the server library file exists there.
    if (QFileInfo::exists(installed + QStringLiteral("/libstbcrypt.so")))
        return installed;
    return QDir::cleanPath(executableDir);
}

QString componentDir()
{
    return g_componentDir.isEmpty() ? componentDirFor(QCoreApplication::applicationDirPath()) : g_componentDir;
}

void setComponentDir(const QString &dir)
{
    g_componentDir = dir;
}

bool useCryptoXml(bool signXmlFound, const QString &cryptoXmlSetting)
{
    // Only the exact text "1" enables this; "true" or " 1" do not.
    return signXmlFound && cryptoXmlSetting == QLatin1String("1");
}

} // namespace SignComponents

SigningLibrary::SigningLibrary(const QString &path)
{
    // The constructor never throws: each failure leaves m_signXml null and its reason in m_error.
    if (path.isEmpty()) {
        m_error = QStringLiteral("путь к библиотеке подписи не задан");
        return;
    }
    m_library.setFileName(path);
    if (!m_library.load()) {
        m_error = m_library.errorString();
        return;
    }
    m_signXml = reinterpret_cast<SignXmlFn>(m_library.resolve("SignXML"));
    if (!m_signXml)
        m_error = m_library.errorString();
}

int SigningLibrary::signXml(const QByteArray &input, const QString &docId, const QString &keySerial, int bufferSize,
                            QByteArray *output) const
{
    // This is where a failed load or a missing SignXML symbol becomes an error.
    if (!m_signXml)
        throw DocumentError(QStringLiteral("Функция SignXML недоступна: ") + m_error);
    // Not cleared first: only what the library reports written is kept.
    QByteArray buffer(qMax(bufferSize, 0), Qt::Uninitialized);
    HugePages::advise(buffer);
    // length is passed in as the buffer's capacity and comes back as the number of bytes written.
    int32_t length = int32_t(buffer.size());
    const int code = m_signXml(reinterpret_cast<const uint8_t *>(input.constData()), int32_t(input.size()),
                               wide(docId), wideOrNull(keySerial), reinterpret_cast<uint8_t *>(buffer.data()),
                               &length);
    // output is changed only on success, and is left as it was on any other code.
    if (code == 0 && output) {
        // Never trust the reported length beyond the buffer we gave.
        buffer.truncate(qBound(0, int(length), int(buffer.size())));
        *output = buffer;
    }
    return code;
}

const SigningLibrary &SigningLibrary::instance()
{
    auto &library = globalLibrary();
    // A library that failed to load is kept as it is and is not retried until load() replaces it.
    if (!library)
        library = std::make_unique<SigningLibrary>(SignComponents::cryptoXmlPath());
    return *library;
}

void SigningLibrary::load(const QString &path)
{
    // Replaces the shared object, so later calls to instance() use the library at path.
    globalLibrary() = std::make_unique<SigningLibrary>(path);
}

SignedXmlServer::SignedXmlServer(const QString &dir)
{
    m_library.setFileName(libraryIn(dir, QStringLiteral("libstbcrypt.so")));
    if (!m_library.load())
        throw DocumentError(QStringLiteral("Сервер подписи XML не найден: ") + m_library.errorString());
    m_sign = reinterpret_cast<SignFn>(m_library.resolve("SignedXml_Sign"));
    m_free = reinterpret_cast<FreeFn>(m_library.resolve("SignedXml_Free"));
    // The server needs both functions, because the text it returns must be released through
    // SignedXml_Free.
    if (!m_sign || !m_free)
        throw DocumentError(QStringLiteral("Сервер подписи XML не зарегистрирован: ") + m_library.errorString());
}

int SignedXmlServer::sign(const QString &text, const QString &keySerial, const QStringList &ids, int mode,
                          QString *signedText) const
{
    // The pointers refer to the strings in ids, which live until the call returns.
    std::vector<const char16_t *> idArray;
    for (const QString &id : ids)
        idArray.push_back(wide(id));
    char16_t *out = nullptr;
    int32_t code = 0;
    const int32_t status = m_sign(wide(text), wide(keySerial), idArray.data(), int32_t(idArray.size()), mode, &out,
                                  &code);
    // status is the outcome of the call itself and code is the signing result; a failed call is
    // turned into an exception after out is released.
    if (status != 0) {
        m_free(out);
        throw DocumentError(QStringLiteral("Ошибка вызова сервера подписи XML, код %1").arg(status));
    }
    if (code == 0 && signedText)
        *signedText = out ? QString::fromUtf16(out) : QString();
    m_free(out);
    return code;
}

DeviceLibrary::DeviceLibrary(const QString &dir)
{
    m_library.setFileName(libraryIn(dir, QStringLiteral("libenigmack.so")));
    // A load failure is not reported here: resolve then finds nothing, and openDevice or
    // closeDevice throws.
    m_library.load();
}

int DeviceLibrary::openDevice(const DeviceId &id) const
{
    auto open = reinterpret_cast<OpenFn>(m_library.resolve("OpenDevice"));
    if (!open)
        throw DocumentError(QStringLiteral("В библиотеке устройства нет функции OpenDevice"));
    return open(id.data());
}

void DeviceLibrary::closeDevice(int handle) const
{
    auto close = reinterpret_cast<CloseFn>(m_library.resolve("CloseDevice"));
    if (!close)
        throw DocumentError(QStringLiteral("В библиотеке устройства нет функции CloseDevice"));
    close(handle);
}

DeviceLibrary::DeviceId DeviceLibrary::deviceId(const QString &keySerial)
{
    auto hexValue = [](QChar c) {
        // A character's value is its position in the digits after upper-casing; any non-ASCII
        // character gives -1.
        const int v = QStringView(QStringLiteral("0123456789ABCDEF")).indexOf(c.toUpper());
        return c.unicode() < 128 ? v : -1;
    };
    const auto bad = [&] { return DocumentError(QStringLiteral("Неверный серийный номер ключа: ") + keySerial); };
    // Only the first 16 characters are read; anything after them is ignored.
    if (keySerial.size() < 16)
        throw bad();
    DeviceId id {};
    for (qsizetype i = 0; i < 8; ++i) {
        const int high = hexValue(keySerial[2 * i]);
        const int low = hexValue(keySerial[2 * i + 1]);
        if (high < 0 || low < 0)
            throw bad();
        // The byte order is reversed: "0011223344556677" gives bytes 77 66 55 44 33 22 11 00.
        id[7 - i] = uint8_t(high * 16 + low);
    }
    return id;
}
