#include "widgets/askfirst.h"

#include "widgets/modal.h"

#include <QMessageBox>
#include <QPushButton>

bool askFirst(QWidget* parent, const QString& question)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Tavlin"), question, QMessageBox::Yes | QMessageBox::No,
                    parent);
    box.setObjectName(QStringLiteral("AskFirst"));
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Oui"));
    box.button(QMessageBox::No)->setText(QStringLiteral("Non"));
    box.setDefaultButton(QMessageBox::No);
    const int answer = Modal::exec(&box);
    // A message box answers with its button; an answerer of the seam, as a dialog does.
    return answer == QMessageBox::Yes || answer == QDialog::Accepted;
}
