#pragma once

// The person list window on a fresh database: departments to list persons
// under, the tree's nodes by text, the persons shown, and the modal windows
// that commands open. Kother.ini, KGridFormat.ini and the saved filters go
// to a folder of the test.

#include "departments.h"
#include "frmperson.h"
#include "gridmodel.h"
#include "personnel_fixture.h"

#include <QApplication>
#include <QDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <functional>

class PersonWindowTest : public PersonnelDbTest {
protected:
    void SetUp() override
    {
        PersonnelDbTest::SetUp();
        m_oldConfig = qgetenv("ATTEND_CONFIG_DIR");
        qputenv("ATTEND_CONFIG_DIR", config.path().toLocal8Bit());
    }
    void TearDown() override
    {
        if (m_oldConfig.isEmpty())
            qunsetenv("ATTEND_CONFIG_DIR");
        else
            qputenv("ATTEND_CONFIG_DIR", m_oldConfig);
        PersonnelDbTest::TearDown();
    }
    void addDepartments()
    {
        DeptEditState s;
        s.ParentDeptKey = Departments::rootKey();
        Departments::add(s, u"001"_qs, u"生产部"_qs);
        s.ParentDeptKey = Departments::keyOfCode(u"001"_qs);
        s.ParentDeptCode = u"001"_qs;
        s.ParentDeptLevel = 1;
        Departments::add(s, u"00101"_qs, u"一车间"_qs);
        s = {};
        s.ParentDeptKey = Departments::rootKey();
        Departments::add(s, u"002"_qs, u"办公室"_qs);
    }
    QTreeWidgetItem *node(TFrmPerson &w, const QString &text, const QString &parent = {})
    {
        for (QTreeWidgetItemIterator it(w.TreeView1); *it; ++it)
            if ((*it)->text(0) == text && (parent.isEmpty() || ((*it)->parent() && (*it)->parent()->text(0) == parent)))
                return *it;
        return nullptr;
    }
    QStringList shown(TFrmPerson &w)
    {
        QStringList out;
        for (int r = 0; r < w.dset1->rowCount(); ++r)
            out << w.dset1->value(r, u"emp_no"_qs).toString();
        return out;
    }

    QTemporaryDir config;

private:
    QByteArray m_oldConfig;
};

// The class of the modal window that the action opened (closed again at
// once), or "" when it opened none.
inline QString modalOpenedBy(const std::function<void()> &action)
{
    QString opened;
    QObject scope;
    QTimer::singleShot(0, &scope, [&opened] {
        if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            opened = QString::fromLatin1(d->metaObject()->className());
            d->reject();
        }
    });
    action();
    QCoreApplication::processEvents();
    return opened;
}
