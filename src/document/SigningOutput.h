#pragma once
#include <QByteArray>

// The stored form of a signed document: UTF-8 with a byte-order mark, every line
// (the last one included) ended by CR LF.
namespace SigningOutput {

// The text's lines (split at CR LF, CR or LF; a final line end adds no empty line), each ended
// by CR LF, after a byte-order mark.
QByteArray storedForm(const QByteArray &utf8);

// storedForm of UTF-8 text given piece by piece (a line end may be cut between pieces).
class StoredFormWriter
{
public:
    // expectedSize: about how much text will be written, so that the buffer is reserved once.
    explicit StoredFormWriter(qsizetype expectedSize = 0);
    void write(const char *bytes, qsizetype length);
    QByteArray finish(); // the stored form of everything written
    // What is written so far, its last line left open: the head of the stored form of any text
    // that goes on from here (when the text written does not end inside a line end).
    QByteArray takeOpen();

private:
    QByteArray m_bytes;
    bool m_afterCr = false;  // a LF right after it belongs to the same line end
    bool m_lineOpen = false; // characters since the last line end
};

// Whether UTF-8 text is framed as an XML document: after a byte-order mark, blanks, an XML
// declaration, comments, processing instructions and a document type, a root start tag whose
// element is closed at the very end (only blanks, comments and processing instructions after
// it). Read from both ends without parsing what lies between.
bool isXmlDocumentFrame(const QByteArray &utf8);

} // namespace SigningOutput
