// Takes the documentation screenshots of both search dialogs:
//   search_screenshots OUTPUT_DIR
// Run under a display (scripts/screenshots-search.sh uses Xvfb).
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLocale>
#include <cstdio>

#include "dialog_helpers.h"
#include "search/C_PesquisaGlobal7.h"
#include "search/C_PesquisaGlobal7Report.h"
#include "sqlite_fixture.h"

using searchtest::child;

namespace {

const char *kSetup
    = "CREATE TABLE produto(codigo_produto INTEGER, descricao TEXT);"
      "INSERT INTO produto VALUES (1001,'Alcatra resfriada'),(1002,'Picanha resfriada'),(1003,'Acém "
      "congelado'),"
      "(1004,'Músculo dianteiro'),(1005,'Fraldinha resfriada'),(1006,'Contra-filé resfriado'),"
      "(1007,'Cupim congelado'),(1008,'Maminha resfriada'),(1009,'Patinho resfriado'),(1010,'Coxão mole "
      "resfriado');"
      "CREATE TABLE destino_abate(sigla TEXT, descricao TEXT, ativo INTEGER, tipo_destino TEXT);"
      "INSERT INTO destino_abate VALUES ('CH','China',1,'D'),('CL','Chile',1,'D'),('EG','Egito',0,'D'),"
      "('HK','Hong Kong',1,'D'),('IR','Irã',0,'D'),('MI','Mercado Interno',1,'D'),('RU','Rússia',0,'D'),"
      "('UE','União Europeia',1,'D');";

bool save(QWidget &w, const QString &path)
{
    const bool ok = w.grab().save(path, "PNG");
    std::fprintf(stderr, "%s %s\n", ok ? "wrote" : "could not write", qPrintable(path));
    return ok;
}

}  // namespace

int main(int argc, char **argv)
{
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: search_screenshots OUTPUT_DIR\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    searchtest::SqliteFixture fixture(kSetup);
    bool ok = true;

    TF_PesquisaGlobal7 single(fixture.connection());
    {
        searchtest::WhenShown when(single, [&] {
            searchtest::typeSearch(single, "resfri");
            child<QToolButton>(single, "B_Localiza")->click();
            emit child<QTableView>(single, "DBGrid1")->horizontalHeader()->sectionClicked(1);
            auto *grid = child<QTableView>(single, "DBGrid1");
            grid->setCurrentIndex(grid->model()->index(2, 1));
            searchtest::typeSearch(single, "resfri");
            QApplication::processEvents();
            ok = save(single, out.filePath("search_pesquisa_global7.png")) && ok;
        });
        single.Open(
            QString::fromUtf8("SELECT p.codigo_produto \"Código\", p.descricao \"Descrição\" FROM produto p "
                              "ORDER BY p.codigo_produto"),
            1, 2, 3, pgWordSearch, "");
    }

    TF_PesquisaGlobal7Report multi(fixture.connection());
    {
        multi.parametrosPesquisa.Sql = QString::fromUtf8(
            "select 0 SEL , d.sigla \"Destino\" ,d.descricao \"Descrição\" , d.ativo from destino_abate d "
            "where d.tipo_destino = 'D' order by sigla ");
        multi.parametrosPesquisa.utilizaMultiplasSelecao = true;
        searchtest::WhenShown when(multi, [&] {
            child<QCheckBox>(multi, "chkInativos")->click();
            auto *grid = child<QTableView>(multi, "cxGrid1");
            for (int row : {0, 3, 5}) {
                grid->setCurrentIndex(grid->model()->index(row, 0));
                QTest::keyClick(grid, Qt::Key_Space);
            }
            grid->setCurrentIndex(grid->model()->index(5, 1));
            QApplication::processEvents();
            ok = save(multi, out.filePath("search_pesquisa_global7_report.png")) && ok;
        });
        multi.Open();
    }
    return ok ? 0 : 1;
}
