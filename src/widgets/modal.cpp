/*
 * Sends each modal dialog either to a real exec or to the answerer that tests install in one
 * function-local static.
 */
#include "widgets/modal.h"

#include <QDialog>

namespace {
Modal::Answerer& answerer()
{
    static Modal::Answerer instance;
    return instance;
}
} // namespace

namespace Modal {

int exec(QDialog* dialog)
{
    if (answerer()) {
        const int result = answerer()(dialog);
        // Keeps result() matching the answer, as after a real exec.
        dialog->setResult(result);
        return result;
    }
    return dialog->exec();
}

void setAnswerer(Answerer a)
{
    answerer() = std::move(a);
}

} // namespace Modal
