// A tiny demo plant in a temporary folder, for the tests of the session, the
// plug-in and the host, with a few rows the demo does not have.
#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <memory>

class PlantaTeste {
public:
    // Companies 1 and 2 have their demo logos, 3 none; the fixture adds 4 with
    // bytes that are not a bitmap and 5 with a logo of its own.
    static constexpr int kEmpresaSemBitmap = 4;
    static constexpr int kEmpresaCinco = 5;
    // A product whose description is empty (NULL in the database).
    static constexpr int kProdutoSemDescricao = 990001;
    // A login whose password holds '='.
    static inline const QString kUsuarioIgual = QStringLiteral("IGUAL");
    static inline const QString kSenhaIgual = QStringLiteral("a=b==c");
    // A login permitted company 1 only.
    static inline const QString kUsuarioSoUm = QStringLiteral("SO_UM");
    static inline const QString kSenhaSoUm = QStringLiteral("SoUm2026");

    PlantaTeste();

    QString pasta() const { return dir_.path(); }
    QString banco() const { return banco_; }
    QString usuario() const { return usuario_; }
    QString senha() const { return senha_; }
    QString configuracao() const { return configuracao_; }  // r20.conf
    QString senhaPapel() const { return senhaPapel_; }

    // connection.txt as written by the plant creator.
    QByteArray textoConexao() const { return textoConexao_; }
    // The bytes of company 5's logo.
    QByteArray logoCinco() const { return logoCinco_; }

    // Points R20_CONFIG at this plant's r20.conf and clears R20_ROLE_PASSWORD.
    void usaConfiguracao() const;

    // One shared plant per test program.
    static PlantaTeste &compartilhada();

private:
    QTemporaryDir dir_;
    QString banco_, usuario_, senha_, configuracao_, senhaPapel_;
    QByteArray textoConexao_, logoCinco_;
};
