#pragma once

#include <QApplication>

// The application object of the programs. An exception that a window's
// handler lets out ends that one action: the clerk sees the system's sentence
// and the reason, and the program keeps running. Running out of memory is
// such a reason too. A write past the file-size limit fails with its reason
// rather than ending the program (SIGXFSZ is ignored). Every date box takes a date typed whole as typed
// (core/ui/typeddate.h).
class AttendApplication : public QApplication {
public:
    AttendApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

// The message for an exception caught at an event boundary: the system's
// sentence, a line break and the reason. Call inside a catch block only.
QString CaughtExceptionText();
