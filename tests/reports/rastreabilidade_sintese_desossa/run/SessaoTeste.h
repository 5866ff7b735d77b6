// The plug-in's session on a test plant: TGlobal_Library connected as the
// host connects it, with helpers that read the staging table back.
#pragma once

#include "session/U_Global_Library.h"

#include <QList>
#include <QString>
#include <QVariant>

class SessaoTeste {
public:
    // Connects to plantPath (the shared tiny plant when empty) with company 1,
    // as the plant's administrator unless another login is given.
    explicit SessaoTeste(
        const QString &plantPath = {}, const QString &user = {}, const QString &password = {});

    db::Connection &con() { return modulo_.DBXConnection; }
    TGlobal_Library &modulo() { return modulo_; }

    // The NUMERO values staged under chave, in insertion order.
    QList<double> numeros(int chave);
    // The CARACTER values staged under chave, in insertion order.
    QStringList caracteres(int chave);

private:
    TGlobal_Library modulo_;
};
