#include "db/wall_clock.h"
#include "db/db.h"
#include "db/type_rules.h"

#include <gtest/gtest.h>

#include <limits>
#include <thread>

using db::ConnectionParams;
using db::FieldType;
using db::TaggedValue;
using Kind = db::TaggedValue::Kind;

TEST(ConnectionParams, NamesIgnoreCaseKeepOrderAndFirstSpelling)
{
    ConnectionParams p;
    p.set("DriverID", "Ora");
    p.set("Database", "/srv/plant.db");
    p.set("User_Name", "ana");
    p.set("DEFAULT COMPANY", "12");
    p.set("database", "/srv/other.db");  // replaces in place
    EXPECT_EQ(p.names(), (QStringList{"DriverID", "Database", "User_Name", "DEFAULT COMPANY"}));
    EXPECT_EQ(p.value("DATABASE"), "/srv/other.db");
    EXPECT_EQ(p.value("default company"), "12");
    EXPECT_TRUE(p.contains("user_name"));
    EXPECT_EQ(p.value("Password"), QString());
    EXPECT_FALSE(p.contains("Password"));
    EXPECT_TRUE(p.remove("Default Company"));
    EXPECT_FALSE(p.remove("Default Company"));
    EXPECT_EQ(p.count(), 3);
}

TEST(Params, OneValuePerNameWhateverTheCaseOrColon)
{
    db::Params p;
    p.setInt32("EMPRESA", 1).setText("sigla", "MI");
    p.setFloat(":empresa", 5.0);
    EXPECT_EQ(p.count(), 2);
    EXPECT_EQ(p.names(), (QStringList{"EMPRESA", "sigla"}));
    EXPECT_EQ(p.value("Empresa"), TaggedValue::fromFloat64(5.0));
    EXPECT_TRUE(p.value("missing").isEmpty());
    EXPECT_TRUE(p.remove("SIGLA"));
    EXPECT_FALSE(p.contains("sigla"));
}

struct KindCase {
    const char *label;
    TaggedValue value;
    Kind kind;
    QString text;
    double number;
};

TEST(TaggedValue, EveryKindKeepsItsKindAndConverts)
{
    const QDateTime when = db::wallClock(QDate(2026, 12, 15), QTime(8, 30, 5));
    const KindCase cases[] = {
        {"empty", TaggedValue(), Kind::Empty, "", 0},
        {"null", TaggedValue::null(), Kind::Null, "", 0},
        {"boolean", TaggedValue::fromBool(true), Kind::Boolean, "True", 1},
        {"int8", TaggedValue::fromInt8(-128), Kind::Int8, "-128", -128},
        {"int16", TaggedValue::fromInt16(-32768), Kind::Int16, "-32768", -32768},
        {"int32", TaggedValue::fromInt32(std::numeric_limits<std::int32_t>::min()), Kind::Int32,
            "-2147483648", -2147483648.0},
        {"int64", TaggedValue::fromInt64(9007199254740993LL), Kind::Int64, "9007199254740993",
            9007199254740992.0},
        {"uint8", TaggedValue::fromUInt8(255), Kind::UInt8, "255", 255},
        {"uint16", TaggedValue::fromUInt16(65535), Kind::UInt16, "65535", 65535},
        {"uint32", TaggedValue::fromUInt32(4294967295u), Kind::UInt32, "4294967295", 4294967295.0},
        {"float32", TaggedValue::fromFloat32(1.5f), Kind::Float32, "1.5", 1.5},
        {"float64", TaggedValue::fromFloat64(123456.789), Kind::Float64, "123456.789", 123456.789},
        {"currency", TaggedValue::fromCurrency(-12.34375), Kind::Currency, "-12.3438", -12.3438},
        {"datetime", TaggedValue::fromDateTime(when), Kind::DateTime, "2026-12-15 08:30:05", 0},
        {"ansi", TaggedValue::fromAnsiText("Desossa"), Kind::AnsiText, "Desossa", 0},
        {"wide", TaggedValue::fromText(QStringLiteral("Produção")), Kind::WideText,
            QStringLiteral("Produção"), 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.value.kind(), c.kind);
        EXPECT_EQ(c.value.toString(), c.text);
        if (c.value.isNumeric() || c.kind == Kind::Boolean || c.value.isEmptyOrNull()) {
            EXPECT_DOUBLE_EQ(c.value.toDouble(), c.number);
        }
        EXPECT_EQ(c.value, c.value);
        EXPECT_FALSE(TaggedValue::kindName(c.kind).isEmpty());
        // Through a QVariant and back, numbers and texts keep their value.
        const TaggedValue back = TaggedValue::fromVariant(c.value.toVariant());
        if (c.value.isEmptyOrNull())
            EXPECT_TRUE(back.isNull());
        else if (c.kind == Kind::DateTime)
            EXPECT_EQ(back.toDateTime(), when);
        else
            EXPECT_EQ(back.toString(), c.kind == Kind::Currency ? QString("-12.3438") : c.text);
    }
    EXPECT_EQ(TaggedValue::fromInt64(9007199254740993LL).toInt64(), 9007199254740993LL);
    // Half away from zero, on a value binary floating point holds exactly.
    EXPECT_EQ(TaggedValue::fromCurrency(-12.34375).currencyUnits(), -123438);
    EXPECT_TRUE(TaggedValue::fromDateTime(QDateTime()).isNull());
    EXPECT_NE(TaggedValue::fromInt16(1), TaggedValue::fromInt32(1));  // the kind is part of the value
}

TEST(TaggedValue, NonsenseConversionsFailWithAMessage)
{
    EXPECT_THROW(TaggedValue::fromText("abc").toInt64(), db::DbError);
    EXPECT_THROW(TaggedValue::fromDateTime(QDateTime::currentDateTime()).toDouble(), db::DbError);
    EXPECT_THROW(TaggedValue::fromInt32(3).toDateTime(), db::DbError);
    EXPECT_EQ(TaggedValue::fromText(" 42 ").toInt64(), 42);
    EXPECT_EQ(TaggedValue::fromText("15/12/2026").toDateTime(), db::wallClock(QDate(2026, 12, 15)));
}

TEST(TypeRules, DeclaredOracleTypesDecideTheFieldType)
{
    const std::pair<const char *, FieldType> cases[] = {
        {"NUMBER(1)", FieldType::Int8},
        {"NUMBER(2,0)", FieldType::Int8},
        {"NUMBER(3)", FieldType::Int16},
        {"NUMBER(4,0)", FieldType::Int16},
        {"NUMBER(5)", FieldType::Int32},
        {"number(8, 0)", FieldType::Int32},
        {"NUMBER(10)", FieldType::Int64},
        {"NUMBER(10,2)", FieldType::Double},
        {"NUMBER(38,1)", FieldType::Double},
        {"NUMBER", FieldType::Double},
        {"DATE", FieldType::DateTime},
        {"VARCHAR2(40)", FieldType::String},
        {"BLOB", FieldType::Blob},
        {"", FieldType::Unknown},
        {"INTEGER", FieldType::Int64},
        {"FLOAT", FieldType::Double},
    };
    for (const auto &[decl, type] : cases)
        EXPECT_EQ(db::fieldTypeForDeclared(decl), type) << decl;
}

TEST(TypeRules, ValuesAreDeliveredInTheColumnType)
{
    EXPECT_EQ(db::convertToFieldType(QVariant(qint64(7)), FieldType::Int8, "X"), QVariant(qint64(7)));
    EXPECT_EQ(db::convertToFieldType(QVariant(7.0), FieldType::Int32, "X"), QVariant(qint64(7)));
    EXPECT_THROW(db::convertToFieldType(QVariant(qint64(300)), FieldType::Int8, "X"), db::DbError);
    EXPECT_EQ(db::convertToFieldType(QVariant(qint64(3)), FieldType::Double, "X"), QVariant(3.0));
    EXPECT_EQ(db::convertToFieldType(QVariant("2026-01-02 03:04:05"), FieldType::DateTime, "X").toDateTime(),
        db::wallClock(QDate(2026, 1, 2), QTime(3, 4, 5)));
    EXPECT_FALSE(db::convertToFieldType(QVariant(), FieldType::Int32, "X").isValid());
}

// Oracle's DATE has no time zone: days whose local midnight a time zone skips
// (São Paulo's daylight-saving starts until 2019) and hours it repeats are
// read, bound and kept as the wall clock gives them, whatever TZ says (the
// suite runs under America/Sao_Paulo and UTC).
// Sessions that read ahead convert their rows on threads of their own: two
// threads converting dates at once, more of them than the remembered ones,
// each get their own values back.
TEST(TypeRules, DatesConvertOnSeveralThreadsAtOnce)
{
    const QDateTime first = db::wallClock(QDate(2020, 1, 1), QTime(0, 0, 0));
    auto convert = [&first](int offset, int &wrong) {
        for (int i = 0; i < 12000; ++i) {
            const QDateTime expected = first.addSecs(qint64(i) * 2 + offset);
            const QString text = expected.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            if (db::convertToFieldType(QVariant(text), FieldType::DateTime, "DATA").toDateTime() != expected)
                ++wrong;
        }
    };
    int wrong[2] = {0, 0};
    std::thread other(convert, 1, std::ref(wrong[1]));
    convert(0, wrong[0]);
    other.join();
    EXPECT_EQ(wrong[0], 0);
    EXPECT_EQ(wrong[1], 0);
}

TEST(WallClock, EveryCalendarDayAndTimeExistsInEveryZone)
{
    const char *texts[] = {"2018-11-04 00:00:00", "2018-11-04 00:30:00", "2019-02-16 23:30:00",
        "2018-02-17 23:59:59", "2026-12-17 00:00:00"};
    for (const char *text : texts) {
        SCOPED_TRACE(text);
        const QDateTime expected = db::wallClockFromString(
            QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd"), QStringLiteral("HH:mm:ss"));
        ASSERT_TRUE(expected.isValid());
        EXPECT_EQ(expected.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), QString::fromLatin1(text));
        EXPECT_EQ(db::convertToFieldType(QVariant(text), FieldType::DateTime, "DATA_PRODUCAO").toDateTime(),
            expected);
        EXPECT_EQ(TaggedValue::fromText(QString::fromLatin1(text)).toDateTime(), expected);
        const db::Field field({"DATA_PRODUCAO", FieldType::String, {}}, QVariant(text));
        EXPECT_EQ(field.asDateTime(), expected);
        // A value from the local clock keeps its fields.
        const QDateTime local(expected.date(), expected.time());
        if (local.isValid() && local.time() == expected.time()) {
            EXPECT_EQ(TaggedValue::fromDateTime(local).toDateTime(), expected);
        }
    }
    EXPECT_EQ(db::wallClock(QDate(2018, 11, 4)).time(), QTime(0, 0));
    EXPECT_FALSE(
        db::wallClockFromString(QStringLiteral("31/02/2026"), QStringLiteral("dd/MM/yyyy")).isValid());
}

TEST(Field, TypedReadsAndNulls)
{
    const db::Field n({"N", FieldType::Int64, {}}, QVariant(qint64(5000000000LL)));
    EXPECT_EQ(n.asInt64(), 5000000000LL);
    EXPECT_THROW(n.asInt32(), db::DbError);
    EXPECT_EQ(n.asString(), "5000000000");
    const db::Field nul({"N", FieldType::Int32, {}}, QVariant());
    EXPECT_TRUE(nul.isNull());
    EXPECT_EQ(nul.asInt32(), 0);
    EXPECT_EQ(nul.asString(), QString());
    EXPECT_TRUE(nul.asTaggedValue().isNull());
    const db::Field d({"D", FieldType::Double, {}}, QVariant(2.5));
    EXPECT_EQ(d.asTaggedValue(), TaggedValue::fromFloat64(2.5));
    const db::Field s({"S", FieldType::String, {}}, QVariant("abc"));
    EXPECT_THROW(s.asDouble(), db::DbError);
    const db::Field i16({"I", FieldType::Int16, {}}, QVariant(qint64(12)));
    EXPECT_EQ(i16.asTaggedValue(), TaggedValue::fromInt16(12));
}
