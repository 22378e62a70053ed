#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace plevo {
struct FileError;
}

namespace plevo::platform {

// The message boxes the program shows, behind one seam: a test installs a
// handler that records the box and answers it instead of a person.
enum class BoxKind { Error, Information, Question };
enum class BoxButtons { Ok, YesNo, YesNoCancel };
enum class BoxAnswer { Ok, Yes, No, Cancel };

struct BoxRequest {
    BoxKind kind;
    BoxButtons buttons;
    QString title;
    QString text;
};

using BoxHandler = std::function<BoxAnswer(const BoxRequest&)>;

// Installs a handler for every later box; an empty handler restores the real boxes.
// Returns the handler that was in force.
BoxHandler SetBoxHandler(BoxHandler handler);

BoxAnswer ShowBox(QWidget* parent, const BoxRequest& request);

// The platform's error box: a critical icon, OK, a Russian text naming what failed.
void ShowError(QWidget* parent, const QString& text);

// The Russian text of a failed file operation, naming the path and the reason.
QString FileErrorText(const FileError& error);
// The error box for a failed file operation.
void ShowFileError(QWidget* parent, const FileError& error);

// A confirmation box with a question mark and Yes, No, Cancel.
BoxAnswer AskYesNoCancel(QWidget* parent, const QString& title, const QString& text);

// A confirmation box with a question mark and Yes, No; Esc answers No.
BoxAnswer AskYesNo(QWidget* parent, const QString& title, const QString& text);

// An information box (an "i") with the single button OK.
void ShowInformation(QWidget* parent, const QString& title, const QString& text);

} // namespace plevo::platform
