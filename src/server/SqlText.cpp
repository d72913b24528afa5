/*
 * Turns one statement text into prepared-statement pieces in a single left-to-right scan.
 * parseSqlText copies quoted runs and comments verbatim, swaps each :name for "?" while recording
 * the name, and cuts at each bare semicolon. finish trims the statement, keeps it only if it is
 * non-empty, and resets it for the next one.
 */
#include "SqlText.h"

namespace {

bool isNameStart(QChar c) { return c.isLetter() || c == u'_'; }
bool isNamePart(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// Index just past the quoted text that starts at i (quote character q); backslash escapes
// and doubled quotes stay inside. An unterminated quote runs to the end.
qsizetype skipQuoted(const QString &s, qsizetype i, QChar q)
{
    // i starts on the opening quote, so step past it first.
    ++i;
    while (i < s.size()) {
        // Backtick-quoted names have no backslash escapes. For ' and " a backslash skips the next
        // character, so in 'a\'b' the \' does not end the text.
        if (s[i] == u'\\' && q != u'`') {
            i += 2;
            continue;
        }
        if (s[i] == q) {
            // A doubled quote, as in 'it''s', is an escaped quote and not the end.
            if (i + 1 < s.size() && s[i + 1] == q) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return s.size();
}

void finish(QList<SqlStatement> &out, SqlStatement &current)
{
    current.text = current.text.trimmed();
    if (!current.text.isEmpty())
        out.append(current);
    current = SqlStatement();
}

} // namespace

QList<SqlStatement> parseSqlText(const QString &sql)
{
    QList<SqlStatement> out;
    SqlStatement current;
    qsizetype i = 0;
    const qsizetype n = sql.size();
    while (i < n) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"' || c == u'`') {
            const qsizetype end = skipQuoted(sql, i, c);
            current.text += sql.mid(i, end - i);
            i = end;
        } else if ((c == u'-' && i + 2 < n && sql[i + 1] == u'-' && sql[i + 2].isSpace()) || c == u'#') {
            const qsizetype eol = sql.indexOf(u'\n', i);
            const qsizetype end = eol < 0 ? n : eol;
            current.text += sql.mid(i, end - i);
            i = end;
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const qsizetype close = sql.indexOf(QStringLiteral("*/"), i + 2);
            const qsizetype end = close < 0 ? n : close + 2;
            current.text += sql.mid(i, end - i);
            i = end;
        } else if (c == u':' && i + 1 < n && isNameStart(sql[i + 1])) {
            qsizetype end = i + 1;
            while (end < n && isNamePart(sql[end]))
                ++end;
            current.parameterNames.append(sql.mid(i + 1, end - i - 1));
            current.text += u'?';
            i = end;
        } else if (c == u';') {
            finish(out, current);
            ++i;
        } else {
            current.text += c;
            ++i;
        }
    }
    // The last statement needs no closing semicolon.
    finish(out, current);
    return out;
}
