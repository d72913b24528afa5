// Every per-kind reader: the first byte picks the kind's root element (prefixed or in the
// default-namespace style), the rest of the input is the root's content, with every prefix
// the readers use declared, so that mutations reach the readers' paths at once.
#include "FuzzDocument.h"
#include "FuzzInput.h"

namespace {

struct Kind {
    const char *root;
    const char *prefix; // the prefix whose namespace the classification matches
};

const Kind kinds[] = {
    {"UVD", "uvd"},
    {"UVD_ZTK", "uvd"},
    {"ESADout_CU", "ESADout_CU"},
    {"DTSout_CU", "DTSout_CU"},
    {"KDTout_CU", "DTSout_CU"},
    {"Stat_CU", "stat_cu"},
    {"WorkProcessExtract", "report_by"},
    {"GuaranteeCertificate", "gc"},
    {"PIAirInformationCU", "pia"},
    {"GoodsReleaseApplication", "gra"},
    {"GoodsDeclaration", "gd"},
    {"CustomsValueDeclaration", "cvd"},
    {"GoodsDeclarationCorrection", "gdc"},
    {"AutoPreliminaryInformation", "atpi"},
    {"RWPreliminaryInformation", "rwpi"},
    {"AirPreliminaryInformation", "arpi"},
    {"ExpressCargoDeclaration", "ecd"},
};

const char *const prefixes[] = {"ESADout_CU", "DTSout_CU", "KDTout", "stat_cu", "stat", "cat_ru", "catESAD_cu",
                                "cat_EDTS_cu", "report_by", "gc", "cat", "pia", "gra", "gd", "cvd", "gdc", "rwpi",
                                "atpi", "arpi", "ecd", "casdo", "cacdo", "csdo", "uvd"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const Kind &kind = kinds[(data[0] & 0x7F) % std::size(kinds)];
    const bool defaultStyle = data[0] & 0x80;
    QByteArray declarations;
    for (const char *prefix : prefixes)
        declarations += QByteArray(" xmlns:") + prefix + "=\"urn:fuzz:" + prefix + '"';
    const QByteArray ns = QByteArray("urn:fuzz:") + kind.prefix;
    const QByteArray open = defaultStyle
                                ? QByteArray("<") + kind.root + " xmlns=\"" + ns + '"' + declarations + '>'
                                : QByteArray("<") + kind.prefix + ':' + kind.root + declarations + '>';
    const QByteArray close = defaultStyle ? QByteArray("</") + kind.root + '>'
                                          : QByteArray("</") + kind.prefix + ':' + kind.root + '>';
    FuzzDocument::readAndEnvelope(open + FuzzInput::bytes(data + 1, size - 1) + close);
    return 0;
}
