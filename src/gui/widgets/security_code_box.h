// The security code box of the settings dialog: digits only, at most nine, with the red notice while the
// code is incomplete and the script file name that follows the code.
#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;

namespace pellwick::gui {

class SecurityCodeBox : public QWidget {
    Q_OBJECT

  public:
    explicit SecurityCodeBox(QWidget* parent = nullptr);

    QString Code() const;
    void SetCode(const QString& code);
    QLineEdit* CodeEdit() const { return edApplicationSecurityCode_; }
    // "pellwick_" + code + ".php"
    QString ScriptFileName() const;
    QLabel* Notice() const { return notice_; }

  signals:
    // After every change, with the code as it now stands.
    void codeChanged(const QString& code);

  private:
    void CodeEdited();

    QLineEdit* edApplicationSecurityCode_ = nullptr;
    QLineEdit* edApplicationScriptFilename_ = nullptr;
    QLabel* notice_ = nullptr;
};

}  // namespace pellwick::gui
