#pragma once

#include <functional>

class QDialog;

// Every modal dialog of the program runs through here, so that tests can answer the next
// one (read its text, accept it) without a human in front of the screen.
namespace Modal {

using Answerer = std::function<int(QDialog*)>;

// Runs `dialog` modally, or hands it to the installed answerer, whose result is returned.
int exec(QDialog* dialog);

// Tests only: install (or, with an empty function, remove) the answerer.
void setAnswerer(Answerer answerer);

} // namespace Modal
