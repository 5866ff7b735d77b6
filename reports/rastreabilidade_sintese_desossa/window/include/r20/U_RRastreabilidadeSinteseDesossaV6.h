// TF_RRastreabilidadeSinteseDesossaV6: the R20 parameter window. The user picks
// a production line, production and slaughter date ranges, orders,
// destinations, quarter types, a product and the layout switches; "&Visualiza"
// and "&Imprime" run the report through the print form's guard.
//
// The window works on the library's session (Global_Library) and its shared
// multi-selection dialog (F_PesquisaGlobal7Report), looked up when needed: after
// LibExit a window still open refuses every database action with a message.
#pragma once

#include "forms/C_Print_Form7.h"
#include "r20/ReportParameters.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPlainTextEdit;
class TNumEdit;

namespace db {
class Connection;
}

namespace r20 {
class ReportPages;
class ReportRun;
}  // namespace r20

namespace report {
class Report;
struct RowLink;
}  // namespace report

class TCF_Preview7;

class TF_RRastreabilidadeSinteseDesossaV6 : public TCF_Print_Form7 {
    Q_OBJECT
public:
    static inline const QString Caption
        = QStringLiteral("R20 - Rastreabilidade - Sintese de Produção (Desossa)");

    explicit TF_RRastreabilidadeSinteseDesossaV6(QWidget *parent = nullptr);
    ~TF_RRastreabilidadeSinteseDesossaV6() override;

    // Controls, in the order of the form.
    QLabel *Label1 = nullptr;
    QComboBox *dblLinhaProducao = nullptr;
    QLabel *Label2 = nullptr;
    QDateEdit *dtDataInicio = nullptr;
    QDateEdit *dtDataFim = nullptr;
    QCheckBox *cbFiltrarDataProducao = nullptr;
    QLabel *lblDataAbate = nullptr;
    QDateEdit *dtDataAbateInicio = nullptr;
    QDateEdit *dtDataAbateFim = nullptr;
    QCheckBox *cbFiltrarDataAbate = nullptr;
    QLabel *Label4 = nullptr;
    QCheckBox *cbTraseiro = nullptr;
    QCheckBox *cbPontaAgulha = nullptr;
    QCheckBox *cbDianteiro = nullptr;
    QLabel *Label3 = nullptr;
    QPlainTextEdit *edtOrdemProducao = nullptr;
    forms::SpeedButton *btnOrdemProducao = nullptr;
    QLabel *lblOrdemProducao = nullptr;
    QLabel *lblDestino = nullptr;
    QPlainTextEdit *edtDestinos = nullptr;
    forms::SpeedButton *b_pesquisaDestino = nullptr;
    QLabel *lblDestinos = nullptr;
    QLabel *Label7 = nullptr;
    TNumEdit *edtProduto = nullptr;
    forms::SpeedButton *btnProduto = nullptr;
    QLabel *txtProduto = nullptr;
    QCheckBox *chkTotalizarPorHabilitacao = nullptr;
    QCheckBox *chkAssinaturas = nullptr;
    QCheckBox *cbQuebraLoteEUA = nullptr;
    QCheckBox *ChkOpsSemSaida = nullptr;

    // Handlers bound by name.
    virtual void FormShow(QObject *sender);
    virtual void cbFiltrarDataProducaoClick(QObject *sender);
    virtual void cbFiltrarDataAbateClick(QObject *sender);
    virtual void btnOrdemProducaoClick(QObject *sender);
    virtual void edtOrdemProducaoKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift);
    virtual void edtOrdemProducaoExit(QObject *sender);
    virtual void b_pesquisaDestinoClick(QObject *sender);
    virtual void edtDestinosKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift);
    virtual void edtDestinosExit(QObject *sender);
    virtual void btnProdutoClick(QObject *sender);
    virtual void edtProdutoKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift);
    virtual void edtProdutoExit(QObject *sender);
    // Both tool-bar buttons run it; the sender B_Imprime prints, any other previews.
    void B_VisualizaClick(QObject *sender) override;
    void B_ImprimeClick(QObject *sender) override;

    // Stages the orders box's lines under key 1.
    void InsereOrdemProducao();

    // What the controls hold, for the run and the pages.
    r20::ReportParameters reportParameters() const;

    // The two background colours of the date boxes.
    static QColor enabledDateColor();
    static QColor disabledDateColor();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void buildDateControls();
    void buildListControls();
    void buildSwitches();
    void setTabOrder();
    void bindHandlers();
    void HabilitaDataProducao(bool enabled);
    void HabilitaDataAbate(bool enabled);
    int AgrupaPorHabilitacao() const;
    void reloadLineBox();
    void output(report::Report &report, QObject *sender);
    // The preview's "Excel": the run's data as a workbook, where the user says.
    void saveWorkbook(QWidget *preview, const report::Report &report);
    // The preview leads from a row to its lots: double click, Enter on the
    // marked row, and "Rastrear lotes…" in the row's context menu.
    void wireDrillDown(TCF_Preview7 &preview);
    void openDrillDown(TCF_Preview7 &preview, const report::RowLink &link);
    int lineKey() const;
    db::Connection &connection() const;
    // The multi-selection dialog's accepted values, or nothing when cancelled.
    std::optional<QStringList> pick(const QString &sql, bool multiple);
    static void appendLines(QPlainTextEdit *memo, const QStringList &values);

    // The datasets of this window's runs, and the pages bound to them.
    std::unique_ptr<r20::ReportRun> m_run;
    std::unique_ptr<r20::ReportPages> m_pages;
    // The report while it is being output: each order's start moves its
    // progress box on.
    report::Report *m_reportOut = nullptr;
    // The product the description label names (0: all), where the product
    // box goes back when a code typed over it is not found.
    double m_validProduct = 0;
};
