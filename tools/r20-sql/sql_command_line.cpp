#include "sql_command_line.h"

#include <QDateTime>
#include <QRegularExpression>

#include <limits>

namespace r20sql {

QString usageText()
{
    return QStringLiteral(
        "uso: r20-sql [--settings ARQUIVO] [--param NOME=VALOR ...] [--translate] INSTRUÇÃO\n"
        "  --settings ARQUIVO   configurações de conexão do host (SERVER NAME, USER NAME, PASSWORD,\n"
        "                       DEFAULT COMPANY); a senha da role vem de R20_CONFIG ou R20_ROLE_PASSWORD\n"
        "  --param NOME=VALOR   parâmetro :NOME; o valor é tipado pela forma: 12 inteiro, 12.5 decimal,\n"
        "                       15/12/2026 data, null nulo, 'texto' ou qualquer outra coisa texto\n"
        "  --translate          mostra a tradução SQLite da instrução, sem conectar\n"
        "Uma consulta é impressa como CSV com cabeçalho; erros vão para stderr.\n");
}

db::TaggedValue valueByForm(const QString &text)
{
    if (text.size() >= 2 && text.startsWith(QLatin1Char('\'')) && text.endsWith(QLatin1Char('\'')))
        return db::TaggedValue::fromText(text.mid(1, text.size() - 2));
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0)
        return db::TaggedValue::null();
    static const QRegularExpression integer(QStringLiteral("^[+-]?\\d+$"));
    static const QRegularExpression decimal(QStringLiteral("^[+-]?\\d*[.,]\\d+$"));
    if (integer.match(t).hasMatch()) {
        bool ok = false;
        const qint64 v = t.toLongLong(&ok);
        if (ok) {
            if (v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max())
                return db::TaggedValue::fromInt32(qint32(v));
            return db::TaggedValue::fromInt64(v);
        }
        return db::TaggedValue::fromFloat64(t.toDouble());
    }
    if (decimal.match(t).hasMatch())
        return db::TaggedValue::fromFloat64(QString(t).replace(QLatin1Char(','), QLatin1Char('.')).toDouble());
    const QDateTime withTime = QDateTime::fromString(t, QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    if (withTime.isValid())
        return db::TaggedValue::fromDateTime(withTime);
    const QDate date = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
    if (date.isValid())
        return db::TaggedValue::fromDateTime(QDateTime(date, QTime(0, 0)));
    return db::TaggedValue::fromText(text);
}

SqlCommand parseArguments(const QStringList &args)
{
    SqlCommand c;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        auto next = [&](const char *what) {
            if (i + 1 >= args.size())
                throw UsageError(QStringLiteral("%1 precisa de %2").arg(a, QLatin1String(what)).toStdString());
            return args[++i];
        };
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            c.help = true;
        } else if (a == QLatin1String("--settings")) {
            c.settingsPath = next("um arquivo");
        } else if (a.startsWith(QLatin1String("--settings="))) {
            c.settingsPath = a.mid(11);
        } else if (a == QLatin1String("--param") || a.startsWith(QLatin1String("--param="))) {
            const QString p = a == QLatin1String("--param") ? next("NOME=VALOR") : a.mid(8);
            const int eq = p.indexOf(QLatin1Char('='));
            QString name = eq > 0 ? p.left(eq).trimmed() : QString();
            if (name.startsWith(QLatin1Char(':')))
                name.remove(0, 1);
            if (name.isEmpty())
                throw UsageError(QStringLiteral("parâmetro sem nome: %1 (use NOME=VALOR)").arg(p).toStdString());
            c.params.append({name, valueByForm(p.mid(eq + 1))});
        } else if (a == QLatin1String("--translate")) {
            c.translate = true;
        } else if (a == QLatin1String("--")) {
            if (i + 1 < args.size())
                c.statement = args.mid(i + 1).join(QLatin1Char(' '));
            break;
        } else if (a.startsWith(QLatin1String("--"))) {
            throw UsageError(QStringLiteral("opção desconhecida: %1").arg(a).toStdString());
        } else {
            if (!c.statement.isEmpty())
                throw UsageError("uma só instrução por vez (ponha-a entre aspas)");
            c.statement = a;
        }
    }
    if (c.help)
        return c;
    if (c.statement.trimmed().isEmpty())
        throw UsageError("falta a instrução");
    if (!c.translate && c.settingsPath.isEmpty())
        throw UsageError("falta --settings ARQUIVO");
    return c;
}

}  // namespace r20sql
