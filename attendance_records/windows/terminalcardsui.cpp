#include "attendance_records/windows/terminalcardsui.h"

#include "attendance_records/terminalcards.h"
#include "core/changeddays.h"
#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/personscope.h"

#include <QApplication>
#include <QCursor>

#include <memory>

namespace {

// The library and the reader (with its port handle) live as long as the
// program, as the handle is kept across dialogs.
struct Terminal {
    QStringList candidates;
    std::unique_ptr<TarnixLibrary> library;
    std::unique_ptr<TerminalCards> cards;
};

Terminal &terminal()
{
    static Terminal t;
    return t;
}

}  // namespace

void SetTerminalLibraryCandidates(const QStringList &candidates)
{
    Terminal &t = terminal();
    t.cards.reset();
    t.library.reset();
    t.candidates = candidates;
}

QStringList ReadTerminalCards(QWidget *parent)
{
    Terminal &t = terminal();
    if (!t.library) {
        QString error;
        t.library = TarnixLibrary::load(&error, t.candidates.isEmpty() ? TarnixLibrary::defaultCandidates() : t.candidates);
        if (!t.library) {
            Msg::error(error, QStringLiteral("错误"));
            return {};
        }
        t.cards = std::make_unique<TerminalCards>(*t.library);
    }
    // a silent terminal takes a few seconds to give up
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // the punches read are stored: the import window's edit right
    const bool mayImport = LoadWindowRights(QStringLiteral("导入采集文件")).edit;
    const TerminalCards::Result r =
        t.cards->read(DMSYS->ADOConnection1, AccountCode, PersonScope::hiddenRule(), mayImport);
    QApplication::restoreOverrideCursor();
    for (const TerminalCards::Message &m : r.messages)
        Msg::error(m.text, m.title);
    ChangedDays::TellApprovedKept(r.approvedKept);
    return r.cards;
}
