// inspect FILE [--json]: what the client recognises in an outgoing document.
#include "Commands.h"
#include "JsonText.h"
#include "TreeHeap.h"
#include "document/DocumentError.h"
#include "document/Document.h"

#include <QFileInfo>
#include <QVariant>
#include <cstdio>
#include <memory>

namespace {

// Whether this build checks memory (AddressSanitizer, with its leak check).
#if defined(__SANITIZE_ADDRESS__)
constexpr bool memoryChecked = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool memoryChecked = true;
#else
constexpr bool memoryChecked = false;
#endif
#else
constexpr bool memoryChecked = false;
#endif

// The document inspected last, left to the system when the process ends (see inspectCommand).
const Document *keptUntilExit = nullptr;

using Fields = QList<std::pair<const char *, QVariant>>;

Fields inspectedFields(const Document &doc)
{
    return {
        {"docType", doc.docType},
        {"displayType", doc.displayType},
        {"docId", doc.docId},
        {"fileId", doc.fileId},
        {"remark", doc.remark},
        {"g05", doc.g05},
        {"xmlPTO", doc.xmlPTO},
        {"ptoDoc", doc.ptoDoc},
        {"unpList", doc.unpList},
        {"unpDecl", doc.unpDecl},
        {"isSigned", doc.isSigned},
        {"isDTS", doc.isDTS},
        {"defPTO", doc.defPTO},
        {"needSign", doc.needSign},
        {"summOf", doc.summOf},
        {"guaranteeNum", doc.guaranteeNum},
        {"prevRegNum", doc.prevRegNum},
    };
}

QString plainValue(const QVariant &value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return value.toString();
}

QString jsonValue(const QVariant &value)
{
    return value.typeId() == QMetaType::QString ? JsonText::string(value.toString()) : plainValue(value);
}

void print(FILE *stream, const QString &text) { std::fputs(text.toUtf8().constData(), stream); }

} // namespace

int inspectCommand(const QStringList &arguments)
{
    const bool json = arguments.contains(QStringLiteral("--json"));
    QStringList files = arguments;
    files.removeAll(QStringLiteral("--json"));
    if (files.size() != 1 || files.first().startsWith(u'-')) {
        print(stderr, QStringLiteral("usage: vorlent-doc inspect FILE [--json]\n"));
        return 2;
    }
    const QString path = files.first();
    if (!QFileInfo(path).isFile()) {
        print(stderr, QStringLiteral("Файл не найден: %1\n").arg(path));
        return 1;
    }
    try {
        adviseHeapForTree(path);
        auto loaded = std::make_unique<const Document>(nullptr, QString(), path);
        const Document &doc = *loaded;
        const Fields fields = inspectedFields(doc);
        QString out;
        if (json) {
            QStringList members;
            for (const auto &[key, value] : fields)
                members << JsonText::string(QLatin1String(key)) + QStringLiteral(": ") + jsonValue(value);
            out = u'{' + members.join(QStringLiteral(", ")) + QStringLiteral("}\n");
        } else {
            for (const auto &[key, value] : fields)
                out += QLatin1String(key) + QStringLiteral(": ") + plainValue(value) + u'\n';
        }
        print(stdout, out);
        // The process ends next: freeing the tree of a large declaration node by node would cost
        // a tenth of its parse, so the system takes it back whole, still reachable from here.
        // Checked builds free it, so that their leak check keeps covering the document code.
        if (!memoryChecked)
            keptUntilExit = loaded.release();
        return 0;
    } catch (const DocumentError &error) {
        print(stderr, error.message().simplified() + u'\n');
        return 1;
    }
}
