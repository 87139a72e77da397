/*
 * Sets up the TV guide dialog. Ten digit buttons, two step buttons, two scroll buttons and six
 * schedule buttons use MyButton's clicked(int) signal, with one slot per group. Each slot
 * therefore tells its buttons apart only by the integer it receives. OK shows the program and quit
 * rejects the dialog.
 */
#include "forms/tvform.h"

TVForm::TVForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TVFormImpl"));
    setupUi(this);
    languageChange();
    // Taken once and reused by every connect below, so every grouped button delivers its integer
    // to the shared slot.
    const auto clickedId = qOverload<int>(&MyButton::clicked);
    for (MyButton* digit : {mp0Button, mp1Button, mp2Button, mp3Button, mp4Button, mp5Button, mp6Button,
                            mp7Button, mp8Button, mp9Button})
        connect(digit, clickedId, this, &TVForm::selectChannel);
    for (MyButton* step : {mpLeftButton, mpRightButton})
        connect(step, clickedId, this, &TVForm::changeChannel);
    for (MyButton* scroll : {mpUpButton, mpDownButton})
        connect(scroll, clickedId, this, &TVForm::scrollText);
    for (MyButton* slot :
         {mp0004Button, mp0408Button, mp0812Button, mp1216Button, mp1620Button, mp2024Button})
        connect(slot, clickedId, this, &TVForm::selectSchedule);
    // OK and quit use the argument-less click, so showProgram receives no integer.
    connect(mpOKButton, qOverload<>(&MyButton::clicked), this, &TVForm::showProgram);
    connect(mpQuitButton, qOverload<>(&MyButton::clicked), this, &QDialog::reject);
}

void TVForm::languageChange()
{
    retranslateUi(this);
}

void TVForm::selectChannel(int)
{
    qWarning("TVForm::selectChannel(int): Not implemented yet");
}

void TVForm::selectSchedule(int)
{
    qWarning("TVForm::selectSchedule(int): Not implemented yet");
}

void TVForm::changeChannel(int)
{
    qWarning("TVForm::changeChannel(int): Not implemented yet");
}

void TVForm::scrollText(int)
{
    qWarning("TVForm::scrollText(int): Not implemented yet");
}

void TVForm::showProgram()
{
    qWarning("TVForm::showProgram(): Not implemented yet");
}

#include "moc_tvform.cpp"
