/*
 * Checks IniFile, which reads an INI file when constructed, looks up sections and keys without
 * regard to letter case, and keeps writes until save rewrites the file. The tests pin integer
 * parsing, how a rewrite keeps foreign keys, comments and order, UTF-8 and windows-1251 decoding,
 * owner-only file permissions, and the refusal of line breaks and NUL in written names and values.
 * They also pin that a file which exists but cannot be read is never saved over. writeFile and
 * readFile move raw bytes to and from disk unchanged.
 */
#include "platform/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// Every call writes the same v.INI in the folder and replaces its content, so tests that call it
// more than once reuse one path.
QString writeFile(const QTemporaryDir &dir, const QByteArray &content)
{
    const QString path = dir.filePath(QStringLiteral("v.INI"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(content);
    return path;
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

} // namespace

// "$", "0x" and "0X" mark hexadecimal, and the value is kept as 32 bits, so $FFFFFFFF reads as -1.
// $1FFFFFFFF needs 33 bits and 99999999999 exceeds int, so both give the default. Surrounding
// spaces are ignored, but trailing letters, a bare prefix, a fraction or an empty string give the
// default.
TEST(IniFile, IntegersReadAsDecimalOrHexWithDefaultOnAnythingElse)
{
    struct Case {
        const char *text;
        int expected;
    } cases[] = {
        {"42", 42},
        {"-16777208", -16777208},
        {"$FF", 255},
        {"0x10", 16},
        {"0XfF", 255},
        {"$FFFFFFFF", -1},
        {"  7  ", 7},
        {"", 99},
        {"abc", 99},
        {"12abc", 99},
        {"$", 99},
        {"0x", 99},
        {"99999999999", 99},
        {"$1FFFFFFFF", 99},
        {"1.5", 99},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IniFile::parseInteger(QString::fromLatin1(c.text), 99), c.expected) << c.text;
}

TEST(IniFile, SectionAndKeyNamesIgnoreLetterCase)
{
    QTemporaryDir dir;
    IniFile ini(writeFile(dir, "[SETUP]\r\nusername=Иванов\r\nLogging=$2\r\n"));
    EXPECT_EQ(ini.readString("Setup", "UserName", "x"), QStringLiteral("Иванов"));
    EXPECT_EQ(ini.readInteger("setup", "LOGGING", 1), 2);
    // The key exists only in Setup, so the same key under another section gives the default.
    EXPECT_EQ(ini.readString("Styles", "UserName", "none"), QStringLiteral("none"));
}

TEST(IniFile, WriteKeepsUnknownKeysCommentsAndOrderAndReplacesInPlace)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, "; comment\r\n[Setup]\r\nForeign=keep me\r\nuserName=old\r\n\r\n[Other]\r\nX=1\r\n");
    IniFile ini(path);
    // An existing key keeps its own spelling, userName, and only its value changes. A new key goes
    // after the last key of its section, before the blank line, and a new section is appended at
    // the end after a blank line.
    ini.writeString("Setup", "UserName", "new");
    // An empty value is still written, as "UserPass=".
    ini.writeString("Setup", "UserPass", "");
    ini.writeInteger("Styles", "BackgroundOdd", 15724527);
    ASSERT_TRUE(ini.save());
    EXPECT_EQ(readFile(path),
              QByteArray("; comment\r\n[Setup]\r\nForeign=keep me\r\nuserName=new\r\nUserPass=\r\n\r\n"
                         "[Other]\r\nX=1\r\n\r\n[Styles]\r\nBackgroundOdd=15724527\r\n"));
}

TEST(IniFile, ReadsWindows1251FilesAndMissingFilesGiveDefaults)
{
    QTemporaryDir dir;
    IniFile cp(writeFile(dir, "[Setup]\r\nUVDInbox=C:\\\xC2\xF5\xEE\xE4\r\n")); // "Вход" in windows-1251
    EXPECT_EQ(cp.readString("Setup", "UVDInbox", ""), QStringLiteral("C:\\Вход"));
    // A file that does not exist reads as empty: defaults for every lookup and no values.
    IniFile none(dir.filePath("absent.INI"));
    EXPECT_EQ(none.readInteger("Setup", "ServerPort", 3306), 3306);
    EXPECT_FALSE(none.valueExists("Setup", "ServerPort"));
}

TEST(IniFile, SaveFailsCleanlyWhenTheFolderIsMissing)
{
    IniFile ini(QStringLiteral("/nonexistent-folder/v.INI"));
    ini.writeString("Setup", "A", "1");
    QString error;
    // save reports the failure through its result and fills the error text.
    EXPECT_FALSE(ini.save(&error));
    EXPECT_FALSE(error.isEmpty());
}

// The file holds scrambled passwords whose key anyone on the machine can read: only its owner
// may read it, when it is created and after every rewrite, whatever the umask.
TEST(IniFile, OnlyTheOwnerMayReadTheFile)
{
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther
                                            | QFileDevice::WriteOther;
    QTemporaryDir dir;
    const QString created = dir.filePath(QStringLiteral("new.INI"));
    IniFile fresh(created);
    fresh.writeString(QStringLiteral("Setup"), QStringLiteral("UserPass"), QStringLiteral("0123"));
    ASSERT_TRUE(fresh.save());
    // Masking with both sets ignores execute bits and demands exactly owner read and write, with
    // nothing for group or others.
    EXPECT_EQ(QFileInfo(created).permissions() & (ownerOnly | others), ownerOnly);

    // A file left readable by an older version becomes the owner's at its next rewrite.
    const QString existing = writeFile(dir, "[Setup]\r\nUserName=u\r\n");
    ASSERT_TRUE(QFile::setPermissions(existing, ownerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    IniFile old(existing);
    old.writeString(QStringLiteral("Setup"), QStringLiteral("UserPass"), QStringLiteral("0123"));
    ASSERT_TRUE(old.save());
    EXPECT_EQ(QFileInfo(existing).permissions() & (ownerOnly | others), ownerOnly);
    // A second save keeps the owner-only mode.
    ASSERT_TRUE(old.save());
    EXPECT_EQ(QFileInfo(existing).permissions() & (ownerOnly | others), ownerOnly);
}

// What the file says when it holds these bytes, as the start-up reads it (the fuzzer's way in).
TEST(IniFile, ContentReadsAsTheFileWould)
{
    QTemporaryDir dir;
    // A leading UTF-8 byte order mark is skipped, and the quotes around a value are removed.
    const QByteArray bytes = "\xEF\xBB\xBF[Setup]\r\nAutoMode=$2\r\nUserName=\"u\"\r\n";
    const IniFile fromFile(writeFile(dir, bytes));
    // No file of that name exists, so lookups that succeed show that the content comes from the
    // bytes given.
    const IniFile fromBytes(QStringLiteral("unused.INI"), bytes);
    for (const IniFile *ini : {&fromFile, &fromBytes}) {
        EXPECT_EQ(ini->readInteger(QStringLiteral("setup"), QStringLiteral("automode"), 0), 2);
        EXPECT_EQ(ini->readString(QStringLiteral("Setup"), QStringLiteral("UserName"), {}), QStringLiteral("u"));
    }
}

// A line break in what is written would end the line: the rest would read back as settings of
// its own ("x\nAutoMode=2"), or as another section ("x\n[Server]\nHost=..."). Nothing is written.
TEST(IniFile, SectionKeyOrValueWithALineBreakOrNulIsRefused)
{
    QTemporaryDir dir;
    const QByteArray original = "[Setup]\r\nDocumentsPath=/docs\r\nAutoMode=1\r\n";
    const QString path = writeFile(dir, original);
    struct Case {
        const char *what;
        QString section, key, value;
    } cases[] = {
        {"value with LF", "Setup", "DocumentsPath", QStringLiteral("x\nAutoMode=2")},
        {"value with CR LF", "Setup", "DocumentsPath", QStringLiteral("x\r\n[Server]\r\nHost=evil.example")},
        {"value with a lone CR", "Setup", "DocumentsPath", QStringLiteral("x\rAutoMode=2")},
        {"value with NUL", "Setup", "DocumentsPath", QStringLiteral("x") + QChar(0) + QStringLiteral("y")},
        {"key with LF", "Setup", "K\nAutoMode", QStringLiteral("2")},
        {"section with LF", "Setup]\n[Server", "Host", QStringLiteral("evil.example")},
        {"section with NUL", QStringLiteral("Setup") + QChar(0), "Host", QStringLiteral("h")},
    };
    // Each case starts a fresh IniFile on the untouched file. The refused write leaves the
    // settings read unchanged, and the save that follows writes back exactly the original bytes.
    for (const Case &c : cases) {
        IniFile ini(path);
        EXPECT_FALSE(ini.writeString(c.section, c.key, c.value)) << c.what;
        EXPECT_EQ(ini.readInteger("Setup", "AutoMode", 0), 1) << c.what;
        EXPECT_EQ(ini.readString("Setup", "DocumentsPath", {}), QStringLiteral("/docs")) << c.what;
        EXPECT_FALSE(ini.valueExists("Server", "Host")) << c.what;
        ASSERT_TRUE(ini.save()) << c.what;
        EXPECT_EQ(readFile(path), original) << c.what;
    }
    // Characters that are INI syntax elsewhere, such as ; # = [ ], are accepted inside the string.
    EXPECT_TRUE(IniFile::canHold(QStringLiteral("C:\\Документы\\папка с пробелом;#=[]")));
}

// Read as empty and saved, such a file would keep only what one run wrote. It reads as empty,
// says why, and is never saved over.
TEST(IniFile, ExistingFileThatCannotBeReadIsNeverSavedOver)
{
    QTemporaryDir dir;
    // Lengths are given explicitly because the contents hold NUL bytes, which would otherwise end
    // the arrays early.
    struct Case {
        const char *what;
        QByteArray content;
    } cases[] = {
        {"UTF-16 (NUL bytes)", QByteArray::fromRawData("\xFF\xFE[\0S\0e\0t\0u\0p\0]\0\r\0\n\0", 20)},
        {"binary", QByteArray("[Setup]\r\nAutoMode=2\r\n\0\x01\x02", 24)},
        {"neither UTF-8 nor windows-1251", "[Setup]\r\nUVDInbox=C:\\\xC2\x98\r\nAutoMode=2\r\n"},
    };
    // For each content, reading gives an error and defaults, and save fails with an error text
    // that contains the read error. The bytes on disk stay as they were.
    for (const Case &c : cases) {
        const QString path = writeFile(dir, c.content);
        IniFile ini(path);
        EXPECT_FALSE(ini.readError().isEmpty()) << c.what;
        EXPECT_EQ(ini.readInteger("Setup", "AutoMode", 7), 7) << c.what;
        ini.writeString("Setup", "UserName", "u");
        QString error;
        EXPECT_FALSE(ini.save(&error)) << c.what;
        EXPECT_TRUE(error.contains(ini.readError())) << c.what;
        EXPECT_EQ(readFile(path), c.content) << c.what;
    }

    // A path that cannot be opened for reading: a folder, or (for anyone but root) a file of no rights.
    const QString folder = dir.filePath(QStringLiteral("folder.INI"));
    ASSERT_TRUE(QDir().mkdir(folder));
    IniFile ofFolder(folder);
    EXPECT_FALSE(ofFolder.readError().isEmpty());
    EXPECT_FALSE(ofFolder.save());
    EXPECT_TRUE(QFileInfo(folder).isDir());
    // Root ignores file permissions, so the unreadable-file case runs only for other users.
    if (::geteuid() != 0) {
        const QString locked = writeFile(dir, "[Setup]\r\nAutoMode=2\r\n");
        ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::WriteOwner));
        IniFile ofLocked(locked);
        EXPECT_FALSE(ofLocked.readError().isEmpty());
        EXPECT_FALSE(ofLocked.save());
        // Read permission is restored only so the test can confirm the bytes are untouched.
        ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        EXPECT_EQ(readFile(locked), QByteArray("[Setup]\r\nAutoMode=2\r\n"));
    }

    // Files that are read stay writable: ours in UTF-8, older ones in windows-1251, and none at all.
    for (const QByteArray &readable : {QByteArray("[Setup]\r\nUVDInbox=C:\\\xD0\x92\xD1\x85\r\n"),
                                       QByteArray("[Setup]\r\nUVDInbox=C:\\\xC2\xF5\xEE\xE4\r\n")}) {
        IniFile ini(writeFile(dir, readable));
        EXPECT_TRUE(ini.readError().isEmpty()) << ini.readError().toStdString();
        EXPECT_TRUE(ini.save());
    }
    // A missing file is not a read error, so save may create it.
    IniFile none(dir.filePath(QStringLiteral("absent.INI")));
    EXPECT_TRUE(none.readError().isEmpty());
    EXPECT_TRUE(none.save());
}
