// The C boundary with the host. No exception crosses it: every export turns a
// failure into a result code and keeps its message for R20_UltimoErro. And
// no export changes the host: its C locale is the same after each call.

#include "r20/r20_rastreabilidade.h"

#include "Biblioteca.h"
#include "CLocaleGuard.h"

#include "session/InputError.h"
#include "session/RotinasBanco.h"
#include "session/U_Global_Library.h"

#include "db/db_error.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <cstring>
#include <exception>
#include <memory>
#include <new>

#define R20_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::unique_ptr<Biblioteca> g_biblioteca;
std::string g_erroInicio;
bool g_iniciada = false;
std::string g_ultimoErro;

int falha(int codigo, const QString &mensagem)
{
    g_ultimoErro = mensagem.toStdString();
    return codigo;
}

// Library start-up runs once, on the first call into the library: an ELF
// constructor would run before the static initializers of the libraries linked
// into the plug-in, and start-up uses them. Nothing of the library can be seen
// by the host before its first call, so the order of events is the same.
Biblioteca &biblioteca()
{
    if (!g_biblioteca && !g_iniciada) {
        g_iniciada = true;
        try {
            g_biblioteca = std::make_unique<Biblioteca>();
        } catch (const std::exception &e) {
            g_erroInicio = e.what();
        } catch (...) {
            g_erroInicio = "erro desconhecido";
        }
    }
    if (!g_biblioteca) {
        throw ErroEstado(g_erroInicio.empty() ? std::string("A biblioteca não foi iniciada.")
                                              : "A biblioteca não pôde ser iniciada: " + g_erroInicio);
    }
    return *g_biblioteca;
}

// The three kinds of failure, each with its code: the database's own error
// (its message carries the ORA code), input from outside refused (the
// system's message), and a fault of the library itself, which is never
// reported as a database error. Calls out of order have a code of their own.
template <class Acao>
int protegido(Acao &&acao) noexcept
{
    const CLocaleGuard localeDoHospedeiro;
    g_ultimoErro.clear();
    try {
        acao();
        return R20_OK;
    } catch (const db::DbError &e) {
        return falha(R20_ERRO_BANCO, e.message());
    } catch (const session::InputError &e) {
        return falha(R20_ERRO_ENTRADA, e.message());
    } catch (const ErroEstado &e) {
        return falha(R20_ERRO_ESTADO, QString::fromUtf8(e.what()));
    } catch (const ErroIndisponivel &e) {
        return falha(R20_ERRO_INDISPONIVEL, QString::fromUtf8(e.what()));
    } catch (const ErroSemTela &e) {
        return falha(R20_ERRO_BIBLIOTECA, QString::fromUtf8(e.what()));
    } catch (const std::exception &e) {
        return falha(R20_ERRO_BIBLIOTECA, QStringLiteral("Erro interno da biblioteca: ") + QString::fromUtf8(e.what()));
    } catch (...) {
        return falha(R20_ERRO_BIBLIOTECA, QStringLiteral("Erro interno da biblioteca."));
    }
}

// Unloading destroys what LibExit left: report windows, or everything when the
// host never called LibExit.
__attribute__((destructor)) void descargaDaBiblioteca()
{
    const CLocaleGuard localeDoHospedeiro;
    g_biblioteca.reset();
}

}  // namespace

R20_EXPORT int DBSyncXE(int32_t, int32_t, const char *settings)
{
    return protegido([&] {
        // The loader may keep the library mapped after dlclose (it does so
        // while any thread_local object of the library awaits destruction);
        // then a host that loads it again finds it shut down. DBSyncXE is the
        // first call of a new load, so it starts the library afresh.
        if (g_biblioteca && g_biblioteca->encerrada()) {
            g_biblioteca.reset();
            g_iniciada = false;
        }
        biblioteca().DBSyncXE(settings);
    });
}

R20_EXPORT int SetEmpresa(double company)
{
    return protegido([&] { biblioteca().SetEmpresa(company); });
}

R20_EXPORT int Ex_F_RRastreabilidadeSinteseDesossaV6(int32_t, uint8_t modal)
{
    return protegido([&] { biblioteca().AbreRelatorio(modal != 0); });
}

R20_EXPORT int LibExit(void)
{
    return protegido([&] { biblioteca().LibExit(); });
}

R20_EXPORT const char *R20_UltimoErro(void)
{
    return g_ultimoErro.c_str();
}

R20_EXPORT int R20_EmpresaAtual(int32_t *company)
{
    return protegido([&] {
        const std::int32_t valor = EmpresaAtual(biblioteca().conectada().DBXConnection);
        if (company) *company = valor;
    });
}

R20_EXPORT int R20_DataHoraServidor(char *buffer, int32_t size)
{
    return protegido([&] {
        const double dia = DataHoraServidor(biblioteca().conectada().DBXConnection);
        const QByteArray texto = DeDiaData(dia).toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")).toUtf8();
        if (buffer && size > 0) {
            const auto n = std::min<qsizetype>(texto.size(), size - 1);
            std::memcpy(buffer, texto.constData(), size_t(n));
            buffer[n] = '\0';
        }
    });
}
