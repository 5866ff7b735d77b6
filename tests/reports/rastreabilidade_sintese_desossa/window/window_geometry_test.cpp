// Every control of the window at its place, with its text, tab order and role.
#include "window_fixture.h"

#include "forms/NumEdit.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

namespace r20test {
namespace {

struct Place {
    const char *name;
    QRect rect;
    const char *text;  // nullptr: the control shows no text of its own
};

// Left, top, width, height in pixels of the client area.
const Place kPlaces[] = {
    {"Label1", {49, 64, 75, 13}, "Linha Produção"},
    {"dblLinhaProducao", {128, 61, 353, 21}, nullptr},
    {"Label2", {52, 90, 72, 13}, "Data Produção"},
    {"dtDataInicio", {128, 86, 109, 21}, nullptr},
    {"dtDataFim", {247, 86, 112, 21}, nullptr},
    {"cbFiltrarDataProducao", {361, 89, 15, 17}, ""},
    {"lblDataAbate", {70, 114, 54, 13}, "Data Abate"},
    {"dtDataAbateInicio", {128, 110, 109, 21}, nullptr},
    {"dtDataAbateFim", {247, 110, 112, 21}, nullptr},
    {"cbFiltrarDataAbate", {361, 112, 15, 17}, ""},
    {"Label4", {75, 138, 49, 13}, "Tipo Peça"},
    {"cbTraseiro", {128, 138, 80, 17}, "Traseiro"},
    {"cbPontaAgulha", {200, 138, 112, 17}, "Ponta de Agulha"},
    {"cbDianteiro", {308, 139, 112, 17}, "Dianteiro"},
    {"Label3", {29, 168, 95, 13}, "Ordem de Produção"},
    {"edtOrdemProducao", {128, 164, 81, 55}, ""},
    {"btnOrdemProducao", {212, 164, 21, 21}, nullptr},
    {"lblOrdemProducao", {235, 168, 50, 13}, "<Todas>"},
    {"lblDestino", {88, 223, 36, 13}, "Destino"},
    {"edtDestinos", {128, 222, 81, 55}, ""},
    {"b_pesquisaDestino", {212, 222, 21, 22}, nullptr},
    {"lblDestinos", {235, 226, 50, 13}, "<Todos>"},
    {"Label7", {87, 284, 37, 13}, "Produto"},
    {"edtProduto", {128, 280, 81, 21}, ""},
    {"btnProduto", {212, 280, 21, 20}, nullptr},
    {"txtProduto", {235, 284, 254, 13}, "<Todos>"},
    {"chkTotalizarPorHabilitacao", {128, 312, 248, 17}, "Agrupar Entradas por Tipo Peça e Habilitação"},
    {"chkAssinaturas", {128, 331, 217, 17}, "Exibir Assinaturas"},
    {"cbQuebraLoteEUA", {128, 350, 217, 17}, "Quebra por Lote EUA"},
    {"ChkOpsSemSaida", {128, 370, 217, 17}, "Exibir OPs que não possuem Saídas"},
};

QString textOf(QWidget *w)
{
    if (auto *label = qobject_cast<QLabel *>(w))
        return label->text();
    if (auto *box = qobject_cast<QCheckBox *>(w))
        return box->text();
    if (auto *memo = qobject_cast<QPlainTextEdit *>(w))
        return memo->toPlainText();
    if (auto *edit = qobject_cast<QLineEdit *>(w))
        return edit->text();
    return {};
}

// The window's own control that holds the focus (a date box's inner editor counts as the box).
QString focusedControl(QWidget *window)
{
    for (QWidget *w = QApplication::focusWidget(); w && w != window; w = w->parentWidget())
        if (w->parentWidget() == window)
            return w->objectName();
    return {};
}

using WindowGeometry = WindowTest;

TEST_F(WindowGeometry, CaptionAndClientArea)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("R20 - Rastreabilidade - Sintese de Produção (Desossa)"));
    EXPECT_EQ(window->size(), QSize(507, 402));
    EXPECT_EQ(window->objectName(), QStringLiteral("F_RRastreabilidadeSinteseDesossaV6"));
    // The inherited tool bar spans the top.
    EXPECT_EQ(window->Panel_ToolBar->geometry(), QRect(0, 0, 507, 37));
}

TEST_F(WindowGeometry, EveryControlAtItsPlaceWithItsText)
{
    for (const Place &p : kPlaces) {
        SCOPED_TRACE(p.name);
        auto *w = window->findChild<QWidget *>(QLatin1String(p.name), Qt::FindDirectChildrenOnly);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->geometry(), p.rect);
        if (p.text) {
            EXPECT_EQ(textOf(w), QString::fromUtf8(p.text));
        }
    }
}

TEST_F(WindowGeometry, RolesOfTheControls)
{
    EXPECT_TRUE(window->ChkOpsSemSaida->isHidden());
    EXPECT_TRUE(window->ChkOpsSemSaida->isChecked());
    for (QLabel *right : {window->Label1, window->Label2, window->lblDataAbate, window->Label4})
        EXPECT_TRUE(right->alignment() & Qt::AlignRight) << right->objectName().toStdString();
    for (QLabel *summary : {window->lblOrdemProducao, window->lblDestinos, window->txtProduto}) {
        EXPECT_TRUE(summary->font().bold());
        EXPECT_EQ(summary->palette().color(QPalette::WindowText), QColor(0, 0, 0x80));
    }
    for (QDateEdit *date :
        {window->dtDataInicio, window->dtDataFim, window->dtDataAbateInicio, window->dtDataAbateFim}) {
        EXPECT_TRUE(date->calendarPopup());
        EXPECT_EQ(date->displayFormat(), QStringLiteral("dd/MM/yyyy"));
    }
    for (QPlainTextEdit *memo : {window->edtOrdemProducao, window->edtDestinos})
        EXPECT_EQ(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(window->edtProduto->Decimals(), 0);
    EXPECT_FALSE(window->edtProduto->ShowSeparator());
    EXPECT_EQ(window->edtProduto->Alignment(), Qt::AlignRight);
    EXPECT_EQ(window->edtProduto->Value(), 0.0);
    window->edtProduto->SetValue(1234);
    EXPECT_EQ(window->edtProduto->DisplayText(), QStringLiteral("1234"));
    for (QWidget *button : {static_cast<QWidget *>(window->btnOrdemProducao),
             static_cast<QWidget *>(window->b_pesquisaDestino), static_cast<QWidget *>(window->btnProduto)})
        EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
}

TEST_F(WindowGeometry, TabAndEnterFollowTheTabOrder)
{
    showWindow();
    const QStringList order{"dblLinhaProducao", "dtDataInicio", "dtDataFim", "cbFiltrarDataProducao",
        "dtDataAbateInicio", "dtDataAbateFim", "cbFiltrarDataAbate", "cbTraseiro", "cbPontaAgulha",
        "cbDianteiro", "edtOrdemProducao", "edtDestinos", "edtProduto", "chkTotalizarPorHabilitacao",
        "chkAssinaturas", "cbQuebraLoteEUA"};
    // The slaughter-date boxes are disabled on show and are skipped; with them enabled every control takes
    // its turn.
    window->cbFiltrarDataAbate->click();
    for (const auto key : {Qt::Key_Tab, Qt::Key_Return}) {
        SCOPED_TRACE(key == Qt::Key_Tab ? "Tab" : "Enter");
        window->dblLinhaProducao->setFocus();
        QStringList visited;
        for (int i = 0; i < order.size(); ++i) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return !focusedControl(window.get()).isEmpty(); }));
            visited << focusedControl(window.get());
            QTest::keyClick(QApplication::focusWidget(), key);
        }
        EXPECT_EQ(visited, order);
        // Enter typed no line into the memos.
        EXPECT_EQ(window->edtOrdemProducao->toPlainText(), QString());
    }
}

}  // namespace
}  // namespace r20test
