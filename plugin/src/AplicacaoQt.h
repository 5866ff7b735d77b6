// The Qt application as a library inside someone else's program needs it.
#pragma once

#include <QString>
#include <memory>

class QApplication;

class AplicacaoQt {
public:
    // Uses the host's QApplication when there is one; otherwise creates one,
    // owned until this object goes. Qt's own libraries are kept loaded for the
    // rest of the process: Qt cannot be unloaded and loaded again.
    // Throws std::runtime_error when the host runs a Qt application without a GUI.
    AplicacaoQt();
    ~AplicacaoQt();
    AplicacaoQt(const AplicacaoQt &) = delete;
    AplicacaoQt &operator=(const AplicacaoQt &) = delete;

    bool propria() const noexcept { return propria_ != nullptr; }
    // Destroys the library's own application, when it made one and no window
    // of the library is left; a host's application is never touched.
    void encerra();

private:
    int argc_ = 1;
    char nome_[20] = "r20_rastreabilidade";
    char *argv_[2] = {nome_, nullptr};
    std::unique_ptr<QApplication> propria_;
};
