// The per-kind readers: each fills the fields of one recognised document kind.
#include "NodePath.h"
#include "TextValues.h"
#include "DocumentError.h"
#include "document/Document.h"

#include <optional>

namespace {

// Written by markElectronic as the text of ElectronicDocumentSign, and compared with
// EDocIndicatorCode in readExpressCargo to decide needSign.
const QString electronic = QStringLiteral("ЭД");

bool isTransit(const QString &procedure)
{
    // Any other value, an empty or missing procedure included, counts as not transit, so
    // splitDeclarationKind then treats the declaration as "ЭГТД".
    return procedure == u"ТТ" /* Cyrillic */ || procedure == u"TT" /* Latin */;
}

// Twelve characters of the path just before the first "_ZV" (fewer when the path is shorter);
// the first twelve when there is no "_ZV".
QString releaseApplicationNumber(const QString &path)
{
    // Example: for "C:/in/AB1234567890_ZV.xml", "_ZV" is at 18, so from is 6 and the result is
    // "AB1234567890"; for "X_ZV.xml", at is 1 and the result is just "X".
    const qsizetype at = path.indexOf(QStringLiteral("_ZV"));
    if (at < 0)
        return path.left(12);
    // Clamped at 0 so that a marker fewer than twelve characters into the path does not give a
    // negative start.
    const qsizetype from = std::max<qsizetype>(0, at - 12);
    return path.mid(from, at - from);
}

// Seller, buyer and declarant taxpayer numbers, comma-separated (empty ones kept in place).
QString partyNumbers(const XmlDocument &doc, const QString &pathPattern, const QStringList &parties)
{
    // Each party keeps its slot even when its number is missing. Seller "100", no buyer and
    // declarant "300" give "100,,300", so a value's position still tells which party it belongs
    // to.
    QStringList numbers;
    for (const QString &party : parties)
        numbers << getDocText(doc, pathPattern.arg(party), QString());
    return numbers.join(u',');
}

} // namespace

// The two families of goods declarations ("ESADout_CU" and "GoodsDeclaration") differ only in paths.
struct Document::DeclarationPaths {
    // readEsad and readGoodsDeclaration fill this with a braced list in field order, so reordering
    // the fields would silently hand each path to the wrong lookup.
    QString procedure, modeCode, transitCode, consigneeUnp;
    QString shipment, item, presented, presentedModeCode, presentedNumber;
};

void Document::readUvd()
{
    // Only a direct child of the root is looked at.
    const XmlNode declarant = ::findChild(xdoc.documentElement(), QStringLiteral("Declarant"));
    // Returning here leaves docType, docId and remark as they were.
    if (!declarant)
        return; // no declarant: not a document of this kind
    docType = QStringLiteral("ЭУВР");
    displayType = docType;
    // writeEnvelope reads this same attribute again for the envelope identifier of "ЭУВР", rather
    // than using docId.
    docId = declarant.attribute(QStringLiteral("ID"));
    remark = getDocText(xdoc, QStringLiteral("Declarant/INFO_D/DOCID"), QString());
}

void Document::readUvdZtk() { readUvd(); }

void Document::readExpressCargo()
{
    docType = QStringLiteral("ДТЭГ");
    displayType = QStringLiteral("ДТЭГ/ПТДЭГ");
    docId = getDocText(xdoc, QStringLiteral("csdo:EDocId"), QString());
    defPTO = false;
    // needSign is true only when the indicator is exactly "ЭД"; a missing code gives false.
    needSign = getDocText(xdoc, QStringLiteral("casdo:EDocIndicatorCode"), QString()) == electronic;
}

void Document::readEsad()
{
    docId = getDocText(xdoc, QStringLiteral("cat_ru:DocumentID"), QString());
    remark = getDocText(xdoc,
                        QStringLiteral("ESADout_CU:ESADout_CUGoodsShipment/ESADout_CU:ESADout_CUFilledPerson/"
                                       "catESAD_cu:RegNumberDoc"),
                        QString());
    // Falls back to the root-level registration number when the one under the filled person is
    // missing or empty.
    if (remark.isEmpty())
        remark = getDocText(xdoc, QStringLiteral("ESADout_CU:RegNumberDoc"), QString());
    g05 = getDocInt(xdoc, QStringLiteral("ESADout_CU:ESADout_CUGoodsShipment/catESAD_cu:TotalGoodsNumber"), 0);
    // xmlPTO must be set before splitDeclarationKind, whose transit branch picks "ЭПИ" or "ЭДТТ"
    // by whether it is empty.
    xmlPTO = getDocText(xdoc,
                        QStringLiteral("ESADout_CU:ESADout_CUGoodsShipment/ESADout_CU:ESADout_CUConsigment/"
                                       "ESADout_CU:PPBorderCustoms/cat_ru:Code"),
                        QString());
    splitDeclarationKind({
        QStringLiteral("ESADout_CU:CustomsProcedure"),
        QStringLiteral("ESADout_CU:CustomsModeCode"),
        QStringLiteral("ESADout_CU:TransitDirectionCode"),
        QStringLiteral("ESADout_CU:ESADout_CUGoodsShipment/ESADout_CU:ESADout_CUDeclarant/"
                       "cat_ru:RBOrganizationFeatures/cat_ru:UNP"),
        QStringLiteral("ESADout_CU:ESADout_CUGoodsShipment"),
        QStringLiteral("ESADout_CUGoods"),
        QStringLiteral("ESADout_CUPresentedDocument"),
        QStringLiteral("catESAD_cu:PresentedDocumentModeCode"),
        QStringLiteral("cat_ru:PrDocumentNumber"),
    });
}

void Document::readGoodsDeclaration()
{
    docId = getDocText(xdoc, QStringLiteral("csdo:EDocId"), QString());
    remark = getDocText(xdoc, QStringLiteral("casdo:InternalDocId"), QString());
    g05 = getDocInt(xdoc, QStringLiteral("casdo:GoodsQuantity"), 0);
    xmlPTO = getDocText(
        xdoc, QStringLiteral("cacdo:CheckPointEntryDetails/cacdo:BorderCustomsOfficeDetails/csdo:CustomsOfficeCode"),
        QString());
    // The paths go in DeclarationPaths field order, matching the ESADout_CU list in readEsad entry
    // for entry.
    splitDeclarationKind({
        QStringLiteral("casdo:DeclarationKindCode"),
        QStringLiteral("casdo:CustomsProcedureCode"),
        QStringLiteral("casdo:TransitProcedureCode"),
        QStringLiteral("cacdo:DeclarationGoodsShipmentDetails/cacdo:ConsigneeDetails/csdo:TaxpayerId"),
        QStringLiteral("cacdo:DeclarationGoodsShipmentDetails"),
        QStringLiteral("DeclarationGoodsItemDetails"),
        QStringLiteral("PresentedDocDetails"),
        QStringLiteral("csdo:DocKindCode"),
        QStringLiteral("csdo:DocId"),
    });
}

void Document::splitDeclarationKind(const DeclarationPaths &paths)
{
    const QString procedure = getDocText(xdoc, paths.procedure, QString());
    if (!isTransit(procedure)) {
        docType = QStringLiteral("ЭГТД");
        // Example: procedure "ИМ" and mode code "40" give "ЭДТ ИМ 40"; when either is missing it
        // is left empty but the spaces stay.
        displayType = QStringLiteral("ЭДТ ") + procedure + u' ' + getDocText(xdoc, paths.modeCode, QString());
        // The office proposed by a presented document; the last one in document order wins, so
        // the goods items are searched from the end (a declaration has thousands).
        const NodePath modeCode(paths.presentedModeCode);
        const NodePath number(paths.presentedNumber);
        // An optional is returned so that no matching presented document can be told apart from a
        // match whose number is empty.
        const auto lastProposedOffice = [&]() -> std::optional<QString> {
            const NodeList items = getChildList(xdoc.documentElement(), paths.shipment, paths.item);
            // Both loops run backwards and return on the first match, which is the last match in
            // document order; the rest of a large declaration is not visited.
            for (auto item = items.crbegin(); item != items.crend(); ++item) {
                const NodeList presentedDocuments = getChildList(*item, QString(), paths.presented);
                for (auto presented = presentedDocuments.crbegin(); presented != presentedDocuments.crend(); ++presented) {
                    const QString code = modeCode.text(*presented, QString());
                    // Example: a number "12345/0001" keeps "12345", the first five characters.
                    if (code == u"09019" || code == u"09026")
                        return number.text(*presented, QString()).left(5);
                }
            }
            return std::nullopt;
        };
        // ptoDoc changes only on a match; otherwise any earlier value stays.
        if (const std::optional<QString> office = lastProposedOffice())
            ptoDoc = *office;
    } else if (!xmlPTO.isEmpty()) {
        // A transit declaration naming its border office is preliminary information.
        docType = QStringLiteral("ЭПИ");
        // This branch leaves displayType as it was.
        defPTO = false;
        needSign = false;
    } else {
        docType = QStringLiteral("ЭДТТ");
        displayType = QStringLiteral("ЭТД ") + getDocText(xdoc, paths.transitCode, QString());
        unpDecl = getDocText(xdoc, paths.consigneeUnp, QString());
    }
}

void Document::readKdt()
{
    docType = QStringLiteral("КДТ");
    docId = getDocText(xdoc, QStringLiteral("cat_ru:DocumentID"), QString());
    remark = getDocText(xdoc, QStringLiteral("KDTout:RegNumberDoc"), QString());
    g05 = getDocInt(xdoc, QStringLiteral("KDTout:KDToutGoodsShipment/catESAD_cu:TotalGoodsNumber"), 0);
    displayType = QStringLiteral("КДТ ") + getDocText(xdoc, QStringLiteral("KDTout:CustomsProcedure"), QString())
                  + u' ' + getDocText(xdoc, QStringLiteral("KDTout:CustomsModeCode"), QString());
    // Unlike the other readers, this one changes the parsed tree, so the mark is present when
    // writeEnvelope serialises it.
    markElectronic();
}

// A correction is sent as an electronic document: its ElectronicDocumentSign says "ЭД",
// added after the last of the header elements that precede it when missing.
void Document::markElectronic()
{
    const XmlNode root = xdoc.documentElement();
    XmlNode sign = ::findChild(root, QStringLiteral("KDTout:ElectronicDocumentSign"));
    if (!sign) {
        static const QStringList header = {QStringLiteral("CustomsProcedure"), QStringLiteral("CustomsModeCode"),
                                           QStringLiteral("DeclarationKind"), QStringLiteral("SubsoilSign"),
                                           QStringLiteral("LanguageCUESAD")};
        const NodeList children = root.children();
        // Holds the index of the last header element. Example: children CustomsProcedure,
        // CustomsModeCode, Goods give 1, and the sign goes after CustomsModeCode. With no header
        // element it stays 0, so the sign follows the root's first child.
        qsizetype position = 0;
        for (qsizetype i = 0; i < children.size(); ++i)
            if (children[i].isElement() && header.contains(children[i].localName()))
                position = i;
        sign = xdoc.createElement(namespaceForNewChild(root, QStringLiteral("KDTout")),
                                  QStringLiteral("ElectronicDocumentSign"));
        // When the root has no children at all, position 0 is not below size 0, and a null node is
        // passed as the reference.
        root.insertAfter(sign, position < children.size() ? children[position] : XmlNode());
    }
    // Runs for an existing sign as well, so whatever text it held is replaced by "ЭД".
    sign.setText(electronic);
}

void Document::readGoodsDeclarationCorrection()
{
    // Unlike readKdt, this reader leaves the tree unchanged and adds no electronic mark.
    docType = QStringLiteral("КДТ");
    docId = getDocText(xdoc, QStringLiteral("csdo:EDocId"), QString());
    remark = getDocText(xdoc, QStringLiteral("casdo:InternalDocId"), QString());
    g05 = getDocInt(xdoc, QStringLiteral("casdo:GDCGoodsQuantity"), 0);
    displayType = QStringLiteral("КДТ ") + getDocText(xdoc, QStringLiteral("casdo:DeclarationKindCode"), QString())
                  + u' ' + getDocText(xdoc, QStringLiteral("casdo:CustomsProcedureCode"), QString());
}

void Document::readPiAir()
{
    docType = QStringLiteral("ЭПИ");
    docId = getDocText(xdoc, QStringLiteral("cat_ru:DocumentID"), QString());
    g05 = getCountGoodsForPia();
    defPTO = false;
    needSign = false;
}

qint32 Document::getCountGoodsForPia() const
{
    const XmlNode shipment = findNodeByPath(xdoc.documentElement(), QStringLiteral("pia:PIAIR_GoodsShipment"));
    if (!shipment)
        return 0;
    // Items from every consignment are added up: two consignments with 3 and 4 PIGoodsItem
    // children give 7.
    qint32 count = 0;
    for (const XmlNode &consignment : getChildList(shipment, QString(), QStringLiteral("PIAIR_Consignment")))
        count += qint32(getChildList(consignment, QString(), QStringLiteral("PIGoodsItem")).size());
    return count;
}

void Document::readAirPi()
{
    // The three transport kinds differ only in the display text and the two paths passed in.
    readPreliminaryInformation(QStringLiteral("ЭПИ ВОЗДУХ"), QStringLiteral("cacdo:PIARConsignmentDetails/casdo:GoodsQuantity"),
                               QStringLiteral("cacdo:PIAREntryCheckPointDetails/csdo:CustomsOfficeCode"));
}

void Document::readAutoPi()
{
    readPreliminaryInformation(QStringLiteral("ЭПИ АВТО"),
                               QStringLiteral("cacdo:PIATMainConsignmentDetails/casdo:GoodsQuantity"),
                               QStringLiteral("cacdo:PIATEntryCheckPointDetails/csdo:CustomsOfficeCode"));
}

void Document::readRailPi()
{
    readPreliminaryInformation(QStringLiteral("ЭПИ ЖД"), QStringLiteral("cacdo:PIWConsignmentDetails/casdo:GoodsQuantity"),
                               QStringLiteral("cacdo:PIWEntryCheckPointDetails/csdo:CustomsOfficeCode"));
}

void Document::readPreliminaryInformation(const QString &display, const QString &quantityPath,
                                          const QString &officePath)
{
    docType = QStringLiteral("ЭПИ");
    displayType = display;
    docId = getDocText(xdoc, QStringLiteral("csdo:EDocId"), QString());
    const QString quantity = getDocText(xdoc, quantityPath, QString());
    // A missing or empty quantity leaves g05 as it was; text that toInt32 rejects, such as "12a",
    // throws a DocumentError quoting it.
    if (!quantity.isEmpty()) {
        const std::optional<qint32> value = toInt32(quantity);
        if (!value)
            throw DocumentError(QStringLiteral("Количество товаров \"%1\" не является целым числом").arg(quantity));
        g05 = *value;
    }
    xmlPTO = getDocText(xdoc, officePath, QString());
    defPTO = false;
    needSign = false;
}

void Document::readDts()
{
    docType = QStringLiteral("ЭДТС");
    docId = getDocText(xdoc, QStringLiteral("cat_ru:DocumentID"), QString());
    remark = getDocText(xdoc, QStringLiteral("DTSout_CU:DTSout_CUFilledPerson/cat_EDTS_cu:RegNumberDoc"), QString());
    g05 = countGoodsItems(QStringLiteral("DTSout_CUGoodsCustomsCost"), QStringLiteral("DTSout_CU:GoodsTNVEDCode"));
    displayType = QStringLiteral("ЭДТС-") + getDocText(xdoc, QStringLiteral("DTSout_CU:FormDTS"), QString());
    // Set for "ЭДТС" and "ЭВТП"; these readers also fill unpList instead of unpDecl.
    isDTS = true;
    unpList = partyNumbers(xdoc, QStringLiteral("DTSout_CU:%1/cat_ru:RBOrganizationFeatures/cat_ru:UNP"),
                           {QStringLiteral("DTSoutSeller"), QStringLiteral("DTSoutBuyer"), QStringLiteral("DTSoutDeclarant")});
}

void Document::readCvd()
{
    docType = QStringLiteral("ЭДТС");
    docId = getDocText(xdoc, QStringLiteral("csdo:EDocId"), QString());
    remark = getDocText(xdoc, QStringLiteral("casdo:InternalDocId"), QString());
    // The path is passed exactly as written and is looked up by countGoodsItems relative to each
    // item element.
    g05 = countGoodsItems(QStringLiteral("CVDGoodsItemDetails"), QStringLiteral("-CommodityCode"));
    displayType = QStringLiteral("ЭДТС-") + getDocText(xdoc, QStringLiteral("casdo:CVDFormCode"), QString());
    isDTS = true;
    unpList = partyNumbers(xdoc, QStringLiteral("cacdo:%1/csdo:TaxpayerId"),
                           {QStringLiteral("SellerDetails"), QStringLiteral("BuyerDetails"), QStringLiteral("DeclarantDetails")});
}

// Goods items among the root's children whose commodity code is not ten zeros; an item
// without a code ends the count.
qint32 Document::countGoodsItems(const QString &itemName, const QString &codePath) const
{
    static const QString noCode = QStringLiteral("0000000000");
    qint32 count = 0;
    for (XmlNode child = xdoc.documentElement().firstChild(); child; child = child.nextSibling()) {
        // Only direct children of the root with the item's local name count; other siblings are
        // skipped and do not stop the scan.
        if (!child.isElement() || child.localName() != itemName)
            continue;
        // Example: items coded "1234567890", "0000000000", "2222222222", then one with no code,
        // then "3333333333" give 2; the break leaves the last item uncounted.
        if (!findNodeByPath(child, codePath))
            break;
        if (getNodeText(child, codePath, QString()) != noCode)
            ++count;
    }
    return count;
}

void Document::readWorkProcess()
{
    docType = QStringLiteral("ЭВТП");
    docId = getDocText(xdoc, QStringLiteral("report_by:DeclarantInfo/report_by:Declaration/report_by:DocumentID"),
                       QString());
    remark.clear();
    g05 = qint32(getChildList(xdoc.documentElement(), QStringLiteral("report_by:DeclarantInfo/report_by:Declaration"),
                              QStringLiteral("Goods"))
                     .size());
    isDTS = true;
    // A single number, unlike the comma-separated seller, buyer and declarant numbers of the
    // "ЭДТС" readers.
    unpList = getDocText(
        xdoc, QStringLiteral("report_by:DeclarantInfo/report_by:ReportInfo/report_by:Subject/report_by:UNP"), QString());
}

void Document::readReleaseApplication()
{
    docType = QStringLiteral("ЭЗВТ");
    docId = getDocText(xdoc, QStringLiteral("csdo:EDocId"), QString());
    // Taken from the file name, not from the XML.
    remark = releaseApplicationNumber(fileName);
    g05 = getDocInt(xdoc, QStringLiteral("casdo:GoodsQuantity"), 0);
}

void Document::readGuarantee()
{
    docType = QStringLiteral("ЭГС");
    docId = getDocText(xdoc, QStringLiteral("gc:DeclarantInfo/cat:DocumentID"), QString());
    remark.clear();
    summOf = getDocInt(xdoc, QStringLiteral("gc:DeclarantInfo/gc:CertificateCost/cat:InvoiceCost"), 0);
    // Integer division that truncates: a cost of 2500999 gives 2500, and a missing cost gives 0.
    g05 = summOf / 1000;
    xmlPTO = QStringLiteral("02000");
    guaranteeNum = getDocText(xdoc, QStringLiteral("gc:DeclarantInfo/gc:DocumentNumber"), QString());
    const QString preceding = QStringLiteral("gc:DeclarantInfo/gc:ProcedingCertificateNumber/");
    prevRegNum = getDocText(xdoc, preceding + QStringLiteral("cat:CustomsCode"), QString());
    // Built as code/date/number, with the date written as ddmmyy, and only when the customs code
    // is present; otherwise it stays empty.
    if (!prevRegNum.isEmpty())
        prevRegNum += u'/' + getDocDate(xdoc, preceding + QStringLiteral("cat:RegistrationDate"), QString(), QStringLiteral("ddmmyy"))
                      + u'/' + getDocText(xdoc, preceding + QStringLiteral("cat:GTDNumber"), QString());
    defPTO = false;
}

void Document::readStatDeclaration()
{
    docType = QStringLiteral("ЭСД");
    docId = getDocText(xdoc, QStringLiteral("cat_ru:DocumentID"), QString());
    remark = getDocText(xdoc, QStringLiteral("stat_cu:CUFilledPerson/stat_cu:RegNumberDoc"), QString());
    g05 = getDocInt(xdoc, QStringLiteral("stat_cu:TotalGoodsNumber"), 0);
    displayType = QStringLiteral("ЭСД ") + getDocText(xdoc, QStringLiteral("stat:CustomsProcedure"), QString());
    const QString kind = getDocText(xdoc, QStringLiteral("stat:DocumentType"), QString());
    // The "СД" kind is left out of the display text; any other value, an empty one included, is
    // appended after a space.
    if (kind != u"СД")
        displayType += u' ' + kind;
    defPTO = false;
}
