#pragma once

// The person list window on a fresh database: departments to list persons
// under, the tree's nodes by text, the persons shown, and the modal windows
// that commands open. Kother.ini, KGridFormat.ini and the saved filters go
// to a folder of the test.

#include "core/grid/gridmodel.h"
#include "personnel/windows/frmperson.h"
#include "tests/common/configfolder.h"
#include "tests/common/modaldialogs.h"
#include "tests/personnel/personnel_fixture.h"

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

class PersonWindowTest : public PersonnelDbTest {
protected:
    // 生产部 with 一车间, and 办公室 (002) beside it.
    void addDepartments()
    {
        addProductionDepartments();
        DeptEditState s;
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

    TempConfigFolder config;
};
