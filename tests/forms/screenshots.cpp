// Takes the screenshots of the framework's windows for the documentation:
// a print form with a few fields and the preview window on a sample report.
// Run under Xvfb by scripts/screenshots-forms.sh; not a test.
#include "forms/C_Print_Form7.h"
#include "forms/NumEdit.h"
#include "forms/U_Preview7.h"

#include "report/pageviewer.h"
#include "report/pipeline.h"
#include "report/report.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <cstdio>

namespace {

class SampleForm : public TCF_Print_Form7 {
public:
    SampleForm()
    {
        setWindowTitle(QStringLiteral("Relatório de exemplo"));
        auto *lblProduto = new QLabel(QStringLiteral("Produto"), this);
        lblProduto->setGeometry(16, 56, 80, 16);
        auto *edtProduto = new TNumEdit(this);
        edtProduto->SetDecimals(0);
        edtProduto->SetShowSeparator(false);
        edtProduto->setGeometry(16, 74, 70, 21);
        edtProduto->SetValue(1234);
        auto *lblPeso = new QLabel(QStringLiteral("Peso mínimo (kg)"), this);
        lblPeso->setGeometry(104, 56, 120, 16);
        auto *edtPeso = new TNumEdit(this);
        edtPeso->SetDecimals(3);
        edtPeso->setGeometry(104, 74, 100, 21);
        edtPeso->SetValue(12345.5);
        auto *lblObs = new QLabel(QStringLiteral("Observação"), this);
        lblObs->setGeometry(16, 104, 120, 16);
        auto *edtObs = new QLineEdit(this);
        edtObs->setGeometry(16, 122, 300, 21);
        auto *chk = new QCheckBox(QStringLiteral("Imprimir data de emissão"), this);
        chk->setGeometry(16, 154, 250, 20);
        chk->setChecked(true);
        edtObs->setFocus();
    }
};

struct SampleReport {
    report::MemoryRowSource rows;
    report::Report rep;

    SampleReport()
    {
        report::FontSpec title;
        title.pointSize = 14;
        title.bold = true;
        report::FontSpec bold;
        bold.bold = true;
        report::ReportDefinition def;
        def.name = QStringLiteral("Exemplo");
        def.pipeline = QStringLiteral("itens");
        def.pageHeader.name = QStringLiteral("Cabecalho");
        def.pageHeader.heightMm = 24;
        def.pageHeader.objects = {
            report::ReportObject::label("lblTitulo", "Relatório de exemplo", QRectF(0, 0, 120, 8), title),
            report::ReportObject::systemVariable("varPagina", report::SystemVariable::PageNofM,
                QRectF(140, 0, 44, 6), {}, report::Align::Right),
            report::ReportObject::label("lblCodigo", "Código", QRectF(0, 14, 25, 6), bold),
            report::ReportObject::label("lblDescricao", "Descrição", QRectF(28, 14, 90, 6), bold),
            report::ReportObject::label(
                "lblPeso", "Peso (kg)", QRectF(140, 14, 44, 6), bold, report::Align::Right),
            report::ReportObject::line("linCabecalho", QRectF(0, 21, 184, 0)),
        };
        def.detail.name = QStringLiteral("Detalhe");
        def.detail.heightMm = 6;
        def.detail.objects = {
            report::ReportObject::dataText("txtCodigo", "codigo", QRectF(0, 0, 25, 5)),
            report::ReportObject::dataText("txtDescricao", "descricao", QRectF(28, 0, 100, 5)),
            report::ReportObject::dataText(
                "txtPeso", "peso", QRectF(140, 0, 44, 5), {}, report::Align::Right, "#,0.000;-#,0.000"),
        };
        def.summary.name = QStringLiteral("Resumo");
        def.summary.heightMm = 10;
        def.summary.objects = {
            report::ReportObject::label("lblTotal", "Total", QRectF(28, 2, 40, 6), bold),
            report::ReportObject::total(
                "totPeso", "peso", QRectF(140, 2, 44, 6), bold, report::Align::Right, "#,0.000;-#,0.000"),
        };
        rows.setFields({QStringLiteral("codigo"), QStringLiteral("descricao"), QStringLiteral("peso")});
        const char *cuts[] = {"Alcatra", "Contrafilé", "Picanha", "Maminha", "Patinho", "Coxão mole",
            "Fraldinha", "Acém", "Cupim", "Músculo"};
        for (int i = 0; i < 120; ++i)
            rows.append({1000 + i,
                QStringLiteral("%1 - lote %2").arg(QString::fromUtf8(cuts[i % 10])).arg(i / 10 + 1),
                18.25 + (i * 7 % 23) * 1.375});
        rep.setDefinition(std::move(def));
        rep.setPipeline(QStringLiteral("itens"), &rows);
    }
};

bool save(QWidget *w, const QString &path)
{
    const bool ok = w->grab().save(path);
    std::fprintf(stderr, "%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
    return ok;
}

}  // namespace

int main(int argc, char **argv)
{
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(dir);
    bool ok = true;

    {
        SampleForm form;
        form.show();
        QApplication::setActiveWindow(&form);
        (void)QTest::qWaitForWindowExposed(&form);
        QTest::qWait(200);
        ok = save(&form, dir + QStringLiteral("/forms_print_form.png")) && ok;
    }
    {
        SampleReport sample;
        TCF_Preview7 preview;
        // The pages are looked at once they are all made.
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, &preview, [&] {
            if (!preview.isVisible() || !preview.Executed())
                return;
            poll.stop();
            // Xvfb has no window manager to maximise the window: fill the screen by hand.
            preview.setGeometry(preview.screen()->availableGeometry());
            (void)QTest::qWaitForWindowExposed(&preview);
            QTest::qWait(300);
            preview.ppViewer1->goToPage(2);
            QTest::qWait(200);
            ok = save(&preview, dir + QStringLiteral("/forms_preview.png")) && ok;
            preview.close();
        });
        poll.start();
        preview.Execute(&sample.rep);
    }
    return ok ? 0 : 1;
}
