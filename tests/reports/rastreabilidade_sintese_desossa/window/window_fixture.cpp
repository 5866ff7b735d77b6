#include "window_fixture.h"

#include "ModalPoll.h"
#include "PlantaTeste.h"

#include "forms/U_Preview7.h"
#include "plantdb/embedded_driver.h"
#include "report/pagemodel.h"
#include "report/pageviewer.h"
#include "search/C_PesquisaGlobal7Report.h"
#include "session/ConnectionSettings.h"
#include "session/ObjetosBiblioteca.h"
#include "session/ShortDateFormat.h"
#include "session/U_Global_Library.h"

#include "db/connection_params.h"
#include "db/query.h"

#include <QTest>
#include <QWidget>

namespace r20test {

namespace {

// Library start-up sets the short date format; these tests' process starts without it.
class ShortDateEnvironment final : public ::testing::Environment {
public:
    void SetUp() override { session::setShortDateFormat(QStringLiteral("dd/mm/yyyy")); }
};

[[maybe_unused]] const auto *const shortDate = ::testing::AddGlobalTestEnvironment(new ShortDateEnvironment);

}  // namespace

PluginSession::PluginSession()
{
    const PlantaTeste &plant = PlantaTeste::compartilhada();
    plant.usaConfiguracao();
    plantdb::registerEmbeddedDriver();
    library_ = std::make_unique<TGlobal_Library>();
    session::ConnectionSettings::fromHostText(plant.textoConexao().constData())
        .applyTo(library_->DBXConnection.params());
    Global_Library = library_.get();
    // Lives as long as the test program, as the library's dialog lives as long as the library.
    F_PesquisaGlobal7Report = new TF_PesquisaGlobal7Report(library_->DBXConnection);
}

PluginSession &PluginSession::shared()
{
    static PluginSession session;
    return session;
}

db::Connection &PluginSession::connection()
{
    return library_->DBXConnection;
}

WindowTest::WindowTest()
{
    PluginSession::shared();
    for (int key : {1, 2, 3, 4}) {
        db::Query clear(connection());
        clear.setSql(QStringLiteral("DELETE FROM QUELM.CLAUSULA_IN WHERE CHAVE = %1").arg(key));
        clear.execSQL();
    }
    window = std::make_unique<TF_RRastreabilidadeSinteseDesossaV6>();
}

WindowTest::~WindowTest() = default;

void WindowTest::showWindow()
{
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
}

void WindowTest::reactivate()
{
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
}

void WindowTest::leave(QWidget *control)
{
    control->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return control->hasFocus(); }));
    QTest::keyClick(control, Qt::Key_Tab);
}

std::shared_ptr<const report::PageModel> WindowTest::windowPages()
{
    std::shared_ptr<const report::PageModel> pages;
    const testutil::ModalPoll watch([&] {
        TCF_Preview7 *preview = CF_Preview7.data();
        if (!preview || !preview->isVisible() || !preview->Executed() || !preview->ppViewer1->pageModel())
            return;
        pages = preview->ppViewer1->pageModel();
        preview->close();
    });
    window->B_Visualiza->click();
    EXPECT_TRUE(pages) << errors.messages.join(QLatin1Char('\n')).toStdString();
    return pages;
}

QStringList WindowTest::staged(int key, const char *column)
{
    QStringList values = this->column(QStringLiteral("SELECT %1 FROM QUELM.CLAUSULA_IN WHERE CHAVE = %2")
                                          .arg(QLatin1String(column))
                                          .arg(key));
    values.sort();
    return values;
}

void WindowTest::stage(int key, const QVariant &value)
{
    db::Query q(connection());
    const bool text = value.typeId() == QMetaType::QString;
    q.setSql(QStringLiteral("INSERT INTO QUELM.CLAUSULA_IN (CHAVE, %1) VALUES (:chave, :valor)")
                 .arg(text ? QStringLiteral("CARACTER") : QStringLiteral("NUMERO")));
    q.params().set(QStringLiteral("chave"), db::TaggedValue::fromInt32(key));
    q.params().set(QStringLiteral("valor"), db::TaggedValue::fromVariant(value));
    q.execSQL();
}

QVariant WindowTest::scalar(const QString &sql)
{
    db::Query q(connection());
    q.setSql(sql);
    q.open();
    return q.eof() ? QVariant() : q.currentRow().value(0);
}

QStringList WindowTest::column(const QString &sql)
{
    db::Query q(connection());
    q.setSql(sql);
    QStringList out;
    for (q.open(); !q.eof(); q.next())
        out << q.field(0).asString();
    return out;
}

}  // namespace r20test
