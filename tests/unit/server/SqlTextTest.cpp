#include "server/SqlText.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char *sql;
    QStringList texts;
    QList<QStringList> names;
};

TEST(SqlText, RewritesNamedParametersAndSplitsStatements)
{
    const Case cases[] = {
        {"call en_getSetup;", {"call en_getSetup"}, {{}}},
        {"call en_authorize_3(:p1, :p2, :p3, :p4, :p5);", {"call en_authorize_3(?, ?, ?, ?, ?)"}, {{"p1", "p2", "p3", "p4", "p5"}}},
        {"call ed_changepass(:param1, :param2, :param3, @result);select @result;",
         {"call ed_changepass(?, ?, ?, @result)", "select @result"},
         {{"param1", "param2", "param3"}, {}}},
        {"call en6_sendNewDoc(:cslogin, :rqBlob, @result); select @result;",
         {"call en6_sendNewDoc(?, ?, @result)", "select @result"},
         {{"cslogin", "rqBlob"}, {}}},
        // Statement without a final semicolon, as some of the calls are written.
        {"call en_getMessages(:cslogin, :cspass, :typeFilter, :lastmessages)",
         {"call en_getMessages(?, ?, ?, ?)"},
         {{"cslogin", "cspass", "typeFilter", "lastmessages"}}},
        // Quoted texts and names keep their colons and semicolons.
        {"select ':p1;x', \":p2\", `a:b` from t where c = :p3",
         {"select ':p1;x', \":p2\", `a:b` from t where c = ?"},
         {{"p3"}}},
        {"select 'it''s :a;' , 'back\\':b' , :c", {"select 'it''s :a;' , 'back\\':b' , ?"}, {{"c"}}},
        // Comments are not scanned.
        {"select 1 -- :x;\n, :y", {"select 1 -- :x;\n, ?"}, {{"y"}}},
        {"select /* :x; */ :y", {"select /* :x; */ ?"}, {{"y"}}},
        // Assignment and lone colons are not parameters; a repeated name is bound twice.
        {"set @a := :v + :v", {"set @a := ? + ?"}, {{"v", "v"}}},
        {"  ;; ", {}, {}},
        // Cyrillic text survives untouched.
        {"select 'ЭГТД' = :тип", {"select 'ЭГТД' = ?"}, {{"тип"}}},
    };
    for (const Case &c : cases) {
        const QList<SqlStatement> got = parseSqlText(QString::fromUtf8(c.sql));
        ASSERT_EQ(got.size(), c.texts.size()) << c.sql;
        for (qsizetype i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].text, c.texts[i]) << c.sql;
            EXPECT_EQ(got[i].parameterNames, c.names[i]) << c.sql;
        }
    }
}

} // namespace
