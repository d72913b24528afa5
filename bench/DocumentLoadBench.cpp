// Loading and recognising outgoing documents: a declaration with many goods items (linear
// in its size) and every small fixture.
//   document_bench [benchmark flags]         run the benchmarks
//   document_bench --write FILE ITEMS [windows-1251]
//                                            write a declaration with ITEMS goods items (UTF-8, or
//                                            the windows-1251 form: many short Cyrillic elements)
//   document_bench --envelope FILE OUT       write the envelope the signer gets; prints its id
//   document_bench --sign LIBRARY ENVELOPE ID SERIAL OUT
//                                            sign an envelope through SignXML of LIBRARY alone
#include "document/Document.h"
#include "document/SignComponents.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>

namespace {

// Builds a UTF-8 declaration of `items` goods, each with its own number in GoodsNumeric, in its
// description and in two presented-document numbers, so the size grows linearly with `items`. For
// example, items = 2 yields GoodsNumeric 1 and 2, and PrDocumentNumber values CMR-1,
// 06650/010221/1, CMR-2 and 06650/010221/2.
QByteArray largeDeclaration(int items)
{
    QByteArray xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<ESADout_CU xmlns="urn:customs.ru:Information:CustomsDocuments:ESADout_CU:5.14.3" xmlns:cat_ru="urn:customs.ru:CommonAggregateTypes:5.10.0" xmlns:catESAD_cu="urn:customs.ru:CUESADCommonAggregateTypesCust:5.14.3">
  <cat_ru:DocumentID>0a1b2c3d4e5f60718293a4b5c6d7e8f9</cat_ru:DocumentID>
  <CustomsProcedure>ИМ</CustomsProcedure>
  <CustomsModeCode>40</CustomsModeCode>
  <ESADout_CUGoodsShipment>
    <catESAD_cu:TotalGoodsNumber>)";
    // TotalGoodsNumber is written from the same count the loop uses, so it always matches the
    // number of ESADout_CUGoods elements that follow.
    xml += QByteArray::number(items) + "</catESAD_cu:TotalGoodsNumber>\n";
    for (int i = 1; i <= items; ++i) {
        const QByteArray n = QByteArray::number(i);
        xml += "    <ESADout_CUGoods>\n      <catESAD_cu:GoodsNumeric>" + n
               + "</catESAD_cu:GoodsNumeric>\n      <catESAD_cu:GoodsDescription>Товар номер " + n
               + ", оборудование вычислительное в сборе</catESAD_cu:GoodsDescription>\n"
                 "      <catESAD_cu:GoodsTNVEDCode>8471300000</catESAD_cu:GoodsTNVEDCode>\n"
                 "      <ESADout_CUPresentedDocument>\n        <cat_ru:PrDocumentNumber>CMR-"
               + n + "</cat_ru:PrDocumentNumber>\n        <catESAD_cu:PresentedDocumentModeCode>02015"
                     "</catESAD_cu:PresentedDocumentModeCode>\n      </ESADout_CUPresentedDocument>\n"
                     "      <ESADout_CUPresentedDocument>\n        <cat_ru:PrDocumentNumber>06650/010221/"
               + n + "</cat_ru:PrDocumentNumber>\n        <catESAD_cu:PresentedDocumentModeCode>09019"
                     "</catESAD_cu:PresentedDocumentModeCode>\n      </ESADout_CUPresentedDocument>\n    </ESADout_CUGoods>\n";
    }
    // Closes the shipment and the root only after the last goods item, keeping the result
    // well-formed for any count, including zero.
    return xml + "  </ESADout_CUGoodsShipment>\n</ESADout_CU>\n";
}

// The form declarants' software often writes: windows-1251, CR LF line ends, no indentation, goods
// items of many short elements most of which hold Cyrillic text (with "«»" and "№", the latter
// three bytes in UTF-8).
QByteArray largeCp1251Declaration(int items)
{
    // Built as a QString so that the whole text can be encoded to windows-1251 in one step at the
    // end; %1 takes the goods count.
    QString xml = QStringLiteral(
                      "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n"
                      "<ESADout_CU:ESADout_CU xmlns:ESADout_CU=\"urn:customs.ru:Information:CustomsDocuments:ESADout_CU:5.14.3\" "
                      "xmlns:cat_ru=\"urn:customs.ru:CommonAggregateTypes:5.10.0\" "
                      "xmlns:catESAD_cu=\"urn:customs.ru:CUESADCommonAggregateTypesCust:5.14.3\">\r\n"
                      "<cat_ru:DocumentID>1f2e3d4c5b6a79880716253443526170</cat_ru:DocumentID>\r\n"
                      "<ESADout_CU:CustomsProcedure>ИМ</ESADout_CU:CustomsProcedure>\r\n"
                      "<ESADout_CU:CustomsModeCode>40</ESADout_CU:CustomsModeCode>\r\n"
                      "<ESADout_CU:ESADout_CUGoodsShipment>\r\n"
                      "<catESAD_cu:TotalGoodsNumber>%1</catESAD_cu:TotalGoodsNumber>\r\n")
                      .arg(items);
    // The three lists have 5, 4 and 3 entries and are picked by i % 5, i % 4 and i % 3, so
    // neighbouring items differ. For example, i = 7 gives goods[2] "Шкаф для документов",
    // countries[3] "Армения" and makers[1] "ЗАО «Уютный дом»".
    static const char16_t *const goods[] = {u"Стол письменный", u"Стул офисный", u"Шкаф для документов",
                                            u"Кресло руководителя", u"Тумба подкатная"};
    static const char16_t *const makers[] = {u"ОАО «Мебельщик»", u"ЗАО «Уютный дом»", u"ООО «Северный лес»"};
    static const char16_t *const countries[] = {u"Беларусь", u"Россия", u"Казахстан", u"Армения"};
    for (int i = 1; i <= items; ++i) {
        const QString n = QString::number(i);
        const QString name = QString::fromUtf16(goods[i % 5]);
        // The multi-argument arg() fills %1 with the item number, %2 with the goods name, %3 with
        // the country and %4 with the maker, in one pass. Each placeholder that appears several
        // times gets the same value.
        xml += QStringLiteral(
                   "<ESADout_CU:ESADout_CUGoods>\r\n"
                   "<catESAD_cu:GoodsNumeric>%1</catESAD_cu:GoodsNumeric>\r\n"
                   "<catESAD_cu:GoodsDescription>%2, партия %1</catESAD_cu:GoodsDescription>\r\n"
                   "<catESAD_cu:GoodsDescription>дерево, лак, фурнитура</catESAD_cu:GoodsDescription>\r\n"
                   "<catESAD_cu:GoodsTNVEDCode>9403300000</catESAD_cu:GoodsTNVEDCode>\r\n"
                   "<catESAD_cu:OriginCountryName>%3</catESAD_cu:OriginCountryName>\r\n"
                   "<catESAD_cu:GoodsGroupDescription>\r\n"
                   "<catESAD_cu:GoodsDescription>%2</catESAD_cu:GoodsDescription>\r\n"
                   "<catESAD_cu:GoodsGroupInformation>\r\n"
                   "<catESAD_cu:Manufacturer>%4</catESAD_cu:Manufacturer>\r\n"
                   "<catESAD_cu:TradeMark>Уют</catESAD_cu:TradeMark>\r\n"
                   "<catESAD_cu:GoodsMark>модель № %1</catESAD_cu:GoodsMark>\r\n"
                   "<catESAD_cu:GoodsModel>СП-%1</catESAD_cu:GoodsModel>\r\n"
                   "<catESAD_cu:GoodsGroupQuantity>\r\n"
                   "<cat_ru:GoodsQuantity>%1</cat_ru:GoodsQuantity>\r\n"
                   "<cat_ru:MeasureUnitQualifierName>шт</cat_ru:MeasureUnitQualifierName>\r\n"
                   "<cat_ru:MeasureUnitQualifierCode>796</cat_ru:MeasureUnitQualifierCode>\r\n"
                   "</catESAD_cu:GoodsGroupQuantity>\r\n"
                   "</catESAD_cu:GoodsGroupInformation>\r\n"
                   "</catESAD_cu:GoodsGroupDescription>\r\n"
                   "<ESADout_CU:ESADout_CUPresentedDocument>\r\n"
                   "<cat_ru:PrDocumentName>Договор поставки</cat_ru:PrDocumentName>\r\n"
                   "<cat_ru:PrDocumentNumber>Д-%1</cat_ru:PrDocumentNumber>\r\n"
                   "<cat_ru:PrDocumentDate>2026-01-15</cat_ru:PrDocumentDate>\r\n"
                   "<catESAD_cu:PresentedDocumentModeCode>03011</catESAD_cu:PresentedDocumentModeCode>\r\n"
                   "</ESADout_CU:ESADout_CUPresentedDocument>\r\n"
                   "<ESADout_CU:ESADout_CUPresentedDocument>\r\n"
                   "<cat_ru:PrDocumentName>Счёт-фактура</cat_ru:PrDocumentName>\r\n"
                   "<cat_ru:PrDocumentNumber>СФ/%1</cat_ru:PrDocumentNumber>\r\n"
                   "<catESAD_cu:PresentedDocumentModeCode>04021</catESAD_cu:PresentedDocumentModeCode>\r\n"
                   "</ESADout_CU:ESADout_CUPresentedDocument>\r\n"
                   "</ESADout_CU:ESADout_CUGoods>\r\n")
                   .arg(n, name, QString::fromUtf16(countries[i % 4]), QString::fromUtf16(makers[i % 3]));
    }
    xml += QStringLiteral("</ESADout_CU:ESADout_CUGoodsShipment>\r\n</ESADout_CU:ESADout_CU>\r\n");
    // Every character used here must exist in windows-1251. If one does not, hasError() is set and
    // an empty array is returned, which main turns into exit code 1 without writing the file.
    QStringEncoder encoder("windows-1251");
    QByteArray bytes = encoder.encode(xml);
    return encoder.hasError() ? QByteArray() : bytes;
}

// Each iteration wraps the same bytes in a fresh read-only QBuffer and constructs a Document from
// it, so one iteration times exactly one full load from memory.
void loadFromMemory(benchmark::State &state, const QByteArray &xml)
{
    for (auto _ : state) {
        QBuffer buffer;
        buffer.setData(xml);
        buffer.open(QIODevice::ReadOnly);
        Document doc(nullptr, QString(), buffer);
        // Reading one of the loaded document's fields through DoNotOptimize keeps the load from
        // being optimised away.
        benchmark::DoNotOptimize(doc.g05);
    }
    // Throughput is the iteration count times the input size; for example, 10 iterations over
    // 5,000,000 bytes report 50,000,000 bytes.
    state.SetBytesProcessed(state.iterations() * xml.size());
}

void largeDeclarationLoad(benchmark::State &state)
{
    // range(0) is the number of goods items, so each size of the benchmark loads a freshly built
    // declaration of that many items.
    const QByteArray xml = largeDeclaration(int(state.range(0)));
    loadFromMemory(state, xml);
    // Records the item count as N so that Complexity() can fit the load time against the
    // declaration's size.
    state.SetComplexityN(state.range(0));
}
// A multiplier of 4 from 625 to 40000 runs the sizes 625, 2500, 10000 and 40000 items.
BENCHMARK(largeDeclarationLoad)->RangeMultiplier(4)->Range(625, 40000)->Unit(benchmark::kMillisecond)->Complexity();

void registerFixtures()
{
    const QDir dir(QStringLiteral(VORLENT_FIXTURES_DIR));
    for (const QString &name : dir.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray xml = file.readAll();
        // The lambda holds its own copy of the file's bytes, so the data stays alive after this
        // loop, until the benchmark runs.
        benchmark::RegisterBenchmark(("fixture/" + name).toStdString().c_str(),
                                     [xml](benchmark::State &state) { loadFromMemory(state, xml); })
            ->Unit(benchmark::kMicrosecond);
    }
}

bool writeFile(const char *path, const QByteArray &bytes)
{
    QFile out(QString::fromLocal8Bit(path));
    // A write counts as successful only when the file opens and every byte is written; a short
    // write returns false.
    return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size();
}

// The document's envelope as the signing components receive it, and the identifier it is signed under.
int writeEnvelope(const char *source, const char *target)
{
    // Here the document is loaded from the path given on the command line, not from memory.
    Document doc(nullptr, QString(), QString::fromLocal8Bit(source));
    // If the envelope cannot be written, the function returns 1 before printing, so no id reaches
    // stdout.
    if (!writeFile(target, doc.buildEnvelope().toUtf8()))
        return 1;
    // The id is printed without a newline, so stdout holds exactly the id.
    std::fputs(doc.signingId().toUtf8().constData(), stdout);
    return 0;
}

// One SignXML call on an envelope read from a file, as the client makes it.
int signEnvelope(char **argv)
{
    // argv[2] is the library, argv[3] the envelope file, argv[4] the id, argv[5] the serial and
    // argv[6] the output file, as main checks that there are seven arguments.
    QFile in(QString::fromLocal8Bit(argv[3]));
    if (!in.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray envelope = in.readAll();
    const SigningLibrary library(QString::fromLocal8Bit(argv[2]));
    QByteArray signedXml;
    // The size argument is the envelope's length plus 5000; for example, a 12,000-byte envelope
    // passes 17000.
    const int code = library.signXml(envelope, QString::fromLocal8Bit(argv[4]), QString::fromLocal8Bit(argv[5]),
                                     int(envelope.size()) + 5000, &signedXml);
    // A non-zero SignXML code is printed and exits with 2, which keeps it apart from file errors,
    // which exit with 1.
    if (code != 0) {
        std::fprintf(stderr, "SignXML: %d\n", code);
        return 2;
    }
    return writeFile(argv[6], signedXml) ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Each mode is chosen by its exact argument count and first argument. Anything else, including
    // benchmark flags, falls through to the benchmark run.
    if ((argc == 4 || argc == 5) && std::strcmp(argv[1], "--write") == 0) {
        const bool cp1251 = argc == 5 && std::strcmp(argv[4], "windows-1251") == 0;
        // A fifth argument other than "windows-1251" is refused with exit code 2 rather than
        // quietly writing the UTF-8 form.
        if (argc == 5 && !cp1251)
            return 2;
        // atoi turns a non-numeric count into 0, which gives a declaration with no goods items.
        const QByteArray xml = cp1251 ? largeCp1251Declaration(std::atoi(argv[3])) : largeDeclaration(std::atoi(argv[3]));
        return !xml.isEmpty() && writeFile(argv[2], xml) ? 0 : 1;
    }
    if (argc == 4 && std::strcmp(argv[1], "--envelope") == 0)
        return writeEnvelope(argv[2], argv[3]);
    if (argc == 7 && std::strcmp(argv[1], "--sign") == 0)
        return signEnvelope(argv);
    // Fixtures are registered before Initialize, so the benchmark flags, such as filters, apply to
    // them as well.
    registerFixtures();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
