// The evaluation order of a pay account's items and the cycles that forbid one.
#include "payroll/formulacheck.h"
#include "payroll/formularesolve.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <functional>
#include <queue>

namespace Payroll {

namespace {

// from[i]: the items item i reads whose value is computed in the run
std::vector<std::vector<int>> sourcesOf(const std::vector<PayItemDeps> &items)
{
    const int n = int(items.size());
    std::vector<std::vector<int>> from(items.size());
    auto addEdge = [&](int source, int user) {
        std::vector<int> &list = from[size_t(user)];
        if (std::find(list.begin(), list.end(), source) == list.end())
            list.push_back(source);
    };
    for (int x = 0; x < n; ++x) {
        const PayItemDeps &item = items[size_t(x)];
        if (item.computed) {
            for (int y : item.uses)
                if (y >= 0 && y < n && (items[size_t(y)].computed || items[size_t(y)].isTax))
                    addEdge(y, x);
        }
        if (item.isTax && !item.taxGzname.trimmed().isEmpty()) {
            for (int t = 0; t < n; ++t)
                if (items[size_t(t)].computed && sameFormulaName(items[size_t(t)].name, item.taxGzname)) {
                    addEdge(t, x);
                    break;
                }
        }
    }
    return from;
}

}  // namespace

PayItemOrder orderPayItems(const std::vector<PayItemDeps> &items)
{
    const int n = int(items.size());
    const std::vector<std::vector<int>> from = sourcesOf(items);
    std::vector<std::vector<int>> to(items.size());
    for (int x = 0; x < n; ++x)
        for (int y : from[size_t(x)])
            to[size_t(y)].push_back(x);
    auto earlier = [&](int a, int b) {
        if (items[size_t(a)].itemNo != items[size_t(b)].itemNo)
            return items[size_t(a)].itemNo < items[size_t(b)].itemNo;
        return a < b;
    };
    std::vector<int> byItemNo(items.size());
    for (int i = 0; i < n; ++i)
        byItemNo[size_t(i)] = i;
    std::sort(byItemNo.begin(), byItemNo.end(), earlier);
    for (std::vector<int> &list : to)
        std::sort(list.begin(), list.end(), earlier);

    PayItemOrder out;

    // cycles: a depth-first walk along "is read by", each back edge closing
    // one, turned to start at its lowest item_no
    enum Colour { White, Grey, Black };
    std::vector<Colour> colour(items.size(), White);
    std::vector<int> stack;
    QSet<QString> seen;
    std::vector<std::pair<int, QString>> found;  // by the item each starts at
    std::function<void(int)> walk = [&](int u) {
        colour[size_t(u)] = Grey;
        stack.push_back(u);
        for (int v : to[size_t(u)]) {
            if (colour[size_t(v)] == Grey) {
                std::vector<int> path(std::find(stack.begin(), stack.end(), v), stack.end());
                const auto lowest = std::min_element(path.begin(), path.end(), earlier);
                std::rotate(path.begin(), lowest, path.end());
                QStringList names;
                for (int i : path)
                    names << items[size_t(i)].name;
                names << items[size_t(path.front())].name;
                const QString text = names.join(QStringLiteral(" → "));
                if (!seen.contains(text)) {
                    seen.insert(text);
                    found.push_back({path.front(), text});
                }
            } else if (colour[size_t(v)] == White) {
                walk(v);
            }
        }
        stack.pop_back();
        colour[size_t(u)] = Black;
    };
    for (int u : byItemNo)
        if (colour[size_t(u)] == White)
            walk(u);
    if (!found.empty()) {
        // every simple cycle once, from its lowest item through later ones
        // only; bounded, as a pathological account could hold very many
        std::vector<int> rank(items.size());
        for (int i = 0; i < n; ++i)
            rank[size_t(byItemNo[size_t(i)])] = i;
        constexpr int kMaxCycles = 50;
        constexpr int kMaxSteps = 200000;
        int steps = 0;
        std::vector<char> onPath(items.size(), 0);
        std::vector<int> path;
        auto pathText = [&]() {
            QStringList names;
            for (int i : path)
                names << items[size_t(i)].name;
            names << items[size_t(path.front())].name;
            return names.join(QStringLiteral(" → "));
        };
        std::function<void(int)> extend = [&](int u) {
            for (int v : to[size_t(u)]) {
                if (out.cycles.size() >= kMaxCycles || ++steps > kMaxSteps)
                    return;
                if (v == path.front()) {
                    out.cycles << pathText();
                } else if (rank[size_t(v)] > rank[size_t(path.front())] && !onPath[size_t(v)]) {
                    onPath[size_t(v)] = 1;
                    path.push_back(v);
                    extend(v);
                    path.pop_back();
                    onPath[size_t(v)] = 0;
                }
            }
        };
        for (int start : byItemNo) {
            path = {start};
            extend(start);
        }
        // the walk's own cycles when the bound cut the listing short
        std::stable_sort(found.begin(), found.end(), [&](const auto &a, const auto &b) { return earlier(a.first, b.first); });
        for (const auto &cycle : found)
            if (!out.cycles.contains(cycle.second))
                out.cycles << cycle.second;
        return out;
    }

    // the order: of the items whose sources are done, the lowest item_no
    std::vector<int> waiting(items.size());
    auto later = [&](int a, int b) { return earlier(b, a); };
    std::priority_queue<int, std::vector<int>, decltype(later)> ready(later);
    for (int x = 0; x < n; ++x) {
        waiting[size_t(x)] = int(from[size_t(x)].size());
        if (waiting[size_t(x)] == 0)
            ready.push(x);
    }
    while (!ready.empty()) {
        const int u = ready.top();
        ready.pop();
        out.order.push_back(u);
        for (int v : to[size_t(u)])
            if (--waiting[size_t(v)] == 0)
                ready.push(v);
    }
    return out;
}

std::vector<PayItemDeps> payItemDependencies(const FormulaNames &names)
{
    std::vector<PayItemDeps> out;
    QHash<int, int> indexOfSlot;
    for (size_t i = 0; i < names.entries.size(); ++i) {
        const NameEntry &e = names.entries[i];
        if (e.kind != NameEntry::Kind::PayItem)
            continue;
        indexOfSlot.insert(int(i), int(out.size()));
        PayItemDeps d;
        d.name = e.name;
        d.itemNo = e.itemNo;
        d.isTax = e.isTax;
        // input and inherited items keep what they hold: a stale formula
        // on them means nothing
        d.computed = e.prmode == QStringView(kComputedItem) && !e.isTax && !e.inherited;
        d.taxGzname = e.taxGzname;
        out.push_back(d);
    }
    for (size_t i = 0; i < names.entries.size(); ++i) {
        const NameEntry &e = names.entries[i];
        if (e.kind != NameEntry::Kind::PayItem)
            continue;
        PayItemDeps &d = out[size_t(indexOfSlot.value(int(i)))];
        if (!d.computed || e.formula.trimmed().isEmpty())
            continue;
        // read as the run reads it: a stored formula with a text in
        // arithmetic runs, so its edges order the run and close cycles
        const CheckedFormula checked = checkFormula(e.formula, names, TextNumbers::LeftToRun);
        if (!checked.ok())
            continue;
        for (int slot : checked.referencedSlots)
            if (indexOfSlot.contains(slot))
                d.uses.push_back(indexOfSlot.value(slot));
    }
    return out;
}

}  // namespace Payroll
