#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// One statement of a statement text, ready for a server-side prepared statement:
// named parameters (":p1", ":param1") replaced by "?", their names in order of appearance.
struct SqlStatement {
    QString text;
    QStringList parameterNames;
};

// Splits a statement text at the semicolons that end statements and rewrites the named
// parameters of each. Quoted texts, quoted names and comments are left alone, so a ":x" or
// ";" inside them is not touched. Empty statements are dropped.
QList<SqlStatement> parseSqlText(const QString &sql);
