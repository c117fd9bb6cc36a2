/*
 * Shows the rows of one table in an editable grid and drives every load, edit, apply and export of
 * that grid. The inputs (field picker, filter and post texts, limit) form a view_query. update_tab
 * turns it into a statement that tab_data_model loads, after may_reload has asked about edits not
 * yet applied. pending_, loaded_, loaded_query_, rows_stale_, fields_stale_ and reload_queued_
 * record what the grid holds against the server, and apply, immediate writes and reloads consult
 * them before sending. Context-menu actions build filter and post clauses from the current cell
 * and merge them into the combo texts, which then reload the grid.
 */
#include "dataview/data_view.h"

#include <QActionGroup>
#include <QContextMenuEvent>
#include <QFile>
#include <QHeaderView>
#include <QHash>
#include <QListWidget>
#include <QMenu>
#include <QMetaMethod>
#include <QSignalBlocker>
#include <QLineEdit>
#include <algorithm>
#include <initializer_list>
#include <limits>
#include <set>

#include "ui_base/seams.h"
#include "ui_base/slot_guard.h"
#include "cells/item_dlgt.h"
#include "dataview/search_tab_dlg.h"
#include "transfer_dlg/import_csv_dlg.h"
#include "ui_base/utf8.h"
#include "query/db_ctx.h"
#include "query/schema_sql.h"
#include "query/statement_fate.h"
#include "query/tab_data_model.h"
#include "query/wire.h"
#include "query/transfer_sql.h"
#include "ui_data_view.h"

namespace {

using dataview::filter_kind;
using dataview::post_kind;

// Builds a std::string from the data pointer and size of a kk string, substituting an empty
// literal when the data pointer is null.
std::string std_of(const kk::adt::string::string& s) { return std::string(s.data ? s.data : "", s.size); }

// The program's icon of that resource path; none where the resources are not built in.
QIcon icon(const char* path) { return QFile::exists(path) ? QIcon(path) : QIcon(); }

// The import/export dialog, switched to export, run modally.
data_view::export_choice ask_export(QWidget*, const QString& title, const QString& path)
{
    // The dialog is the shared import/export dialog, switched to export before the title and the
    // proposed file path are set.
    import_csv_dlg d(nullptr);
    d.set_export_mode();
    d.setWindowTitle(title);
    d.set_path(path);
    // A dialog closed any way other than Accept returns an empty choice; export_data goes on only
    // when its accepted member is true.
    if (d.exec() != QDialog::Accepted) return {};
    // Members in order: accepted, file path, csv or not, separator, replace, client, read back by
    // export_data as c.path, c.csv, c.separator, c.replace and c.client.
    return {true, std_of(d.path()), d.is_csv(), std_of(d.separator()), d.is_replace(), d.is_client()};
}

}  // namespace

// Builds the form, the model and every action, wires the signals, then fills the field picker and
// runs the first load. choose_export_ holds the function export_data calls, and it starts as the
// modal dialog above.
data_view::data_view(const kk::adt::string::string& table, db_ctx* ctx, QWidget* parent)
    : QWidget(parent), form_(new Ui::data_view), ctx_(ctx), choose_export_(&ask_export)
{
    form_->setupUi(this);
    // The model is a child of this widget and gets the same ctx_ that refill_fields and
    // export_data pass to the schema and transfer calls.
    model_ = new tab_data_model(table, ctx_, this);
    QTableView* dv = form_->dv;
    dv->setModel(model_);
    // Dragging a header section changes only the visual column order; model column numbers, used
    // by current_cell and build_post, stay the same.
    dv->horizontalHeader()->setSectionsMovable(true);
    dv->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                        QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    // One current cell at a time: current_cell, del and build_post all work from the single
    // current index.
    dv->setSelectionMode(QAbstractItemView::SingleSelection);

    connect(form_->add_btn, &QPushButton::clicked, this, &data_view::add);
    connect(form_->delete_btn, &QPushButton::clicked, this, &data_view::del);
    connect(form_->apply_btn, &QPushButton::clicked, this, &data_view::apply);
    connect(form_->cancel_btn, &QPushButton::clicked, this, &data_view::cancel);
    connect(form_->export_btn, &QPushButton::clicked, this, &data_view::export_data);
    connect(form_->filter_cb, &QComboBox::currentTextChanged, this, &data_view::filter_changed);
    connect(form_->post_cb, &QComboBox::currentTextChanged, this, &data_view::post_changed);
    // The model's changed flag becomes pending_ through enable_apply; may_reload, cancel and apply
    // read pending_ to decide whether edits are at stake.
    connect(model_, &tab_data_model::changed, this, &data_view::enable_apply);
    // The model asks this hook before an immediate write; its two arguments are not used, and the
    // answer comes from immediate_write_allowed, which may ask the user or queue a reload.
    model_->before_immediate_write = [this](int, int) { return immediate_write_allowed(); };
    // An edit the model refuses before sending (a value without literal) is said, not dropped silently.
    connect(model_, &tab_data_model::refused, this, [this](const QString& why) {
        // Set before the box is shown, so an apply that fails right after this refusal skips its
        // own second warning.
        refusal_said_ = true;
        slot_guard("refused", [&] { ruv::warning(this, tr("edit refused"), why); });
    });
    // An immediate update sent before the connection failed: the server may hold it.
    connect(model_, &tab_data_model::update_unknown, this, [this](const QString& text) {
        slot_guard("update_unknown", [&] { tell_unknown_outcome(text); });
    });
    // An immediate update that failed: the cell shows the stored value again, and the user is told.
    connect(model_, &tab_data_model::update_failed, this, [this](const QString& why) {
        slot_guard("update_failed", [&] { ruv::warning(this, tr("apply result"), why); });
    });
    // Both limit controls end in update_tab, so a change of the limit reloads like a change of the
    // filter.
    connect(form_->limit_cb, &QCheckBox::stateChanged, this, &data_view::check_limit);
    connect(form_->limit_sb, qOverload<int>(&QSpinBox::valueChanged), this, &data_view::change_limit);

    form_->table_le->setText(utf8_text(table));

    filter_this_ = new QAction(icon(":/img/filter.svg"), tr("filter this"), this);
    append_filter_ = new QAction(icon(":/img/app_filter.svg"), tr("append filter"), this);
    find_text_ = new QAction(icon(":/img/find.svg"), tr("find text"), this);
    // The key sequence goes through tr, so a translation may pick other keys.
    find_text_->setShortcut(QKeySequence(tr("ctrl+f")));
    replace_text_ = new QAction(icon(":/img/replace.svg"), tr("replace text"), this);
    replace_text_->setShortcut(QKeySequence(tr("ctrl+h")));
    setContextMenuPolicy(Qt::DefaultContextMenu);
    connect(find_text_, &QAction::triggered, this, &data_view::find_txt);
    connect(replace_text_, &QAction::triggered, this, &data_view::rep_txt);
    // The shortcuts the context menu shows work wherever the focus is in the view.
    for (QAction* a : {find_text_, replace_text_}) {
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
    }
    connect(filter_this_, &QAction::triggered, this, &data_view::add_filter);
    connect(append_filter_, &QAction::triggered, this, &data_view::app_filter);

    using slot = void (data_view::*)(bool);
    // Creates n actions parented to this view from the text table; with null targets the actions
    // stay unconnected, as the merge-mode actions are only read for their checked state.
    auto make = [this](QAction** out, const char* const* texts, const slot* targets, int n) {
        for (int i = 0; i < n; ++i) {
            out[i] = new QAction(tr(texts[i]), this);
            if (targets) connect(out[i], &QAction::triggered, this, targets[i]);
        }
    };
    // Entry i of each text table pairs with entry i of its slot table, and build_context_menu cuts
    // the same index ranges into sections, so a new entry must keep both tables, the count passed
    // to make and those bounds in step.
    static const char* const filter_texts[22] = {
        QT_TR_NOOP("=="),       QT_TR_NOOP("!="),    QT_TR_NOOP("<"),     QT_TR_NOOP("<="),      QT_TR_NOOP(">"),
        QT_TR_NOOP(">="),       QT_TR_NOOP("(1,3)"), QT_TR_NOOP("(1,3]"), QT_TR_NOOP("[1,3)"),   QT_TR_NOOP("[1,3]"),
        QT_TR_NOOP("min"),      QT_TR_NOOP("max"),   QT_TR_NOOP("min 3"), QT_TR_NOOP("max 3"),   QT_TR_NOOP("(1,2,3)"),
        QT_TR_NOOP("in table"), QT_TR_NOOP("first"), QT_TR_NOOP("last"),  QT_TR_NOOP("first 3"), QT_TR_NOOP("last 3"),
        QT_TR_NOOP("nth 3"),    QT_TR_NOOP("2~5")};
    // Same order as filter_texts: the 22 slots each call build_filter with their own filter_kind.
    static const slot filter_slots[22] = {
        &data_view::ftr_eq,    &data_view::ftr_nq,    &data_view::ftr_lt,     &data_view::ftr_le,
        &data_view::ftr_gt,    &data_view::ftr_ge,    &data_view::ftr_ltgt,   &data_view::ftr_legt,
        &data_view::ftr_ltge,  &data_view::ftr_lege,  &data_view::ftr_min,    &data_view::ftr_max,
        &data_view::ftr_min_k, &data_view::ftr_max_k, &data_view::ftr_in_set, &data_view::ftr_in_tab,
        &data_view::ftr_fst,   &data_view::ftr_lst,   &data_view::ftr_fst_k,  &data_view::ftr_lst_k,
        &data_view::ftr_nth_k, &data_view::ftr_range};
    make(filter_actions_, filter_texts, filter_slots, 22);
    // The 18 post texts, in the order of post_slots and of the {0, 7, 13, 18} sections of the post
    // menu.
    static const char* const post_texts[18] = {QT_TR_NOOP("ascending"),
                                               QT_TR_NOOP("descending"),
                                               QT_TR_NOOP("project"),
                                               QT_TR_NOOP("except"),
                                               QT_TR_NOOP("rename"),
                                               QT_TR_NOOP("compute"),
                                               QT_TR_NOOP("group"),
                                               QT_TR_NOOP("first"),
                                               QT_TR_NOOP("last"),
                                               QT_TR_NOOP("first 3"),
                                               QT_TR_NOOP("last 3"),
                                               QT_TR_NOOP("nth 3"),
                                               QT_TR_NOOP("2~5"),
                                               QT_TR_NOOP("inner condition"),
                                               QT_TR_NOOP("adjacent condition"),
                                               QT_TR_NOOP("between condition"),
                                               QT_TR_NOOP("exists condition"),
                                               QT_TR_NOOP("not exists condition")};
    // Each post slot calls build_post with its own post_kind.
    static const slot post_slots[18] = {&data_view::post_asc,      &data_view::post_dsc,      &data_view::post_prj,
                                        &data_view::post_epj,      &data_view::post_ren,      &data_view::post_com,
                                        &data_view::post_grp,      &data_view::post_fst,      &data_view::post_lst,
                                        &data_view::post_fst_k,    &data_view::post_lst_k,    &data_view::post_nth_k,
                                        &data_view::post_range,    &data_view::post_line_inr, &data_view::post_line_adj,
                                        &data_view::post_line_int, &data_view::post_exts,     &data_view::post_nxts};
    make(post_actions_, post_texts, post_slots, 18);
    // Analysis and visualization actions are built and connected like the others but only ever
    // appear in disabled submenus.
    static const char* const analysis_texts[10] = {QT_TR_NOOP("linear regression"),
                                                   QT_TR_NOOP("logic regression"),
                                                   QT_TR_NOOP("decision tree"),
                                                   QT_TR_NOOP("bayes"),
                                                   QT_TR_NOOP("svm"),
                                                   QT_TR_NOOP("cluster"),
                                                   QT_TR_NOOP("pca"),
                                                   QT_TR_NOOP("random forest"),
                                                   QT_TR_NOOP("deep learning"),
                                                   QT_TR_NOOP("modeling")};
    static const slot analysis_slots[10] = {
        &data_view::ans_lnr, &data_view::ans_lgr, &data_view::ans_dct, &data_view::ans_bys, &data_view::ans_svm,
        &data_view::ans_clt, &data_view::ans_pca, &data_view::ans_rmf, &data_view::ans_dln, &data_view::ans_mdl};
    make(analysis_actions_, analysis_texts, analysis_slots, 10);
    static const char* const visual_texts[9] = {QT_TR_NOOP("scatter"), QT_TR_NOOP("line"),  QT_TR_NOOP("bar"),
                                                QT_TR_NOOP("area"),    QT_TR_NOOP("pie"),   QT_TR_NOOP("funnel"),
                                                QT_TR_NOOP("adt"),     QT_TR_NOOP("radar"), QT_TR_NOOP("instrument")};
    static const slot visual_slots[9] = {&data_view::vsl_ruv, &data_view::vsl_lin, &data_view::vsl_bar,
                                         &data_view::vsl_ara, &data_view::vsl_pie, &data_view::vsl_fnl,
                                         &data_view::vsl_adt, &data_view::vsl_rdr, &data_view::vsl_itm};
    make(visual_actions_, visual_texts, visual_slots, 9);
    // In a Qt menu text "&&" shows one ampersand, so "&&&&" shows "&&"; build_filter reads the
    // three modes as replace, and, or in this index order.
    static const char* const filter_mode_texts[3] = {QT_TR_NOOP("replace"), QT_TR_NOOP("&&&&"), QT_TR_NOOP(" || ")};
    make(filter_modes_, filter_mode_texts, nullptr, 3);
    static const char* const post_mode_texts[2] = {QT_TR_NOOP("replace"), QT_TR_NOOP("append")};
    make(post_modes_, post_mode_texts, nullptr, 2);
    // Only these two start checked: new filter clauses replace the text, new post clauses are
    // appended; the other mode actions become checkable once add_group puts them in an exclusive
    // group.
    filter_modes_[0]->setCheckable(true);
    filter_modes_[0]->setChecked(true);
    post_modes_[1]->setCheckable(true);
    post_modes_[1]->setChecked(true);

    // Signals are blocked so that clearing the texts does not fire filter_changed or post_changed
    // and start a load before the picker is filled.
    for (QComboBox* cb : {form_->filter_cb, form_->post_cb}) {
        const QSignalBlocker block(cb);
        // A text confirmed with Enter is inserted at the top of the drop-down list.
        cb->setInsertPolicy(QComboBox::InsertAtTop);
        cb->setCurrentText(QString());
        // A filter or post text is as long as a statement may be: never cut at the line
        // edit's default limit.
        cb->lineEdit()->setMaxLength(std::numeric_limits<int>::max());
    }

    // The dialog belongs to this view and is deleted with it (it searches this view's grid).
    search_ = new search_tab_dlg(form_->dv, nullptr);
    // Apply and delete start off; load and row_changed set them again from the result and the
    // current row.
    form_->apply_btn->setEnabled(false);
    form_->delete_btn->setEnabled(false);
    form_->fd_wt->raise();  // its expanded list covers the widgets below

    // say_state shows the label again only when there is a message to show.
    form_->state_lb->hide();
    // Fills the picker before the first current_query, so the first statement names the server's
    // fields, all checked at first.
    refill_fields();

    connect(form_->fd_wt, &fld_wt::field_changed, this, &data_view::field_changed);
    connect(form_->im_cb, &QCheckBox::stateChanged, this, &data_view::im_changed);
    connect(form_->hex_rb, &QRadioButton::toggled, this, &data_view::mode_toggled);
    connect(form_->bin_rb, &QRadioButton::toggled, this, &data_view::mode_toggled);
    connect(form_->dec_rb, &QRadioButton::toggled, this, &data_view::mode_toggled);
    // row_changed sets add and delete from the column of the new current cell.
    connect(dv->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &data_view::row_changed);
    connect(dv->selectionModel(), &QItemSelectionModel::currentChanged, this, &data_view::current_changed);

    // The first load; nothing is pending yet, so may_reload lets it through without a question.
    update_tab();
}

data_view::~data_view()
{
    // The dialog was created without a parent, so Qt would not delete it with this widget; it is
    // deleted here before the grid it searches.
    delete search_.data();  // never left holding this view's grid
    // The generated form is held by a raw pointer and is owned here.
    delete form_;
}

// Reads the inputs as they stand: for a list a(checked), b, c(checked) the fields are {"a", "c"}
// in list order, plus the table, filter, limit flag, limit value and post text.
dataview::view_query data_view::current_query() const
{
    dataview::view_query q;
    QListWidget* l = form_->fd_wt->list();
    for (int i = 0; i < l->count(); ++i)
        if (l->item(i)->checkState() == Qt::Checked) q.fields.push_back(l->item(i)->text().toStdString());
    q.table = form_->table_le->text().toStdString();
    q.filter = form_->filter_cb->currentText().toStdString();
    q.limit_on = form_->limit_cb->checkState() == Qt::Checked;
    q.limit = form_->limit_sb->value();
    q.post = form_->post_cb->currentText().toStdString();
    return q;
}

// True when no edits are pending or nothing was loaded yet; otherwise the user decides, and No is
// the default button.
bool data_view::may_reload()
{
    if (!pending_ || !loaded_) return true;
    // Enter and Escape keep the edits.
    if (ruv::question(
            this, tr("reload table"),
            tr("the edits of table '%1' are not applied yet. reload and drop them?").arg(form_->table_le->text()),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes)
        return true;
    // On No the inputs go back to those of the rows shown, so the screen does not show a filter or
    // field choice the grid was not loaded with.
    restore_inputs(loaded_query_, loaded_immediate_);
    return false;
}

void data_view::restore_inputs(const dataview::view_query& q, bool immediate)
{
    // All six inputs are blocked, so putting them back fires no update_tab and does not lead back
    // into may_reload.
    const QSignalBlocker b1(form_->filter_cb), b2(form_->post_cb), b3(form_->limit_cb), b4(form_->limit_sb),
        b5(form_->fd_wt->list()), b6(form_->im_cb);
    form_->filter_cb->setCurrentText(QString::fromStdString(q.filter));
    form_->post_cb->setCurrentText(QString::fromStdString(q.post));
    form_->limit_cb->setChecked(q.limit_on);
    // With limit_cb blocked check_limit does not run, so the spin box enabled state is set here by
    // hand.
    form_->limit_sb->setEnabled(q.limit_on);
    form_->limit_sb->setValue(q.limit);
    form_->im_cb->setChecked(immediate);
    // Fields are matched by name: list entries not in q are unchecked, and names in q no longer in
    // the list are ignored.
    const std::set<std::string> chosen(q.fields.begin(), q.fields.end());
    QListWidget* l = form_->fd_wt->list();
    for (int i = 0; i < l->count(); ++i)
        l->item(i)->setCheckState(chosen.count(l->item(i)->text().toStdString()) ? Qt::Checked : Qt::Unchecked);
}

// Runs one statement from q through the model, then sets the buttons, delegates, sort indicator
// and the remembered loaded state; it never asks the user, callers go through may_reload first.
void data_view::load(const dataview::view_query& asked)
{
    dataview::view_query q = asked;
    // A field renamed or dropped meanwhile is never asked for again.
    if (fields_stale_ && refill_fields()) {
        fields_stale_ = false;
        q.fields = current_query().fields;
    }
    bool editable = false;
    const std::string statement = dataview::query_text(q);
    model_->load(kk::adt::string_from_std(statement), false, &editable, nullptr);
    // An ok load gives an empty text, which hides the label; every other outcome leaves its reason
    // showing.
    say_state(load_failure_text(statement));
    // Only a good load clears rows_stale_; not_whole and unreadable loads keep it for apply and
    // immediate_write_allowed.
    if (model_->last_load() == tab_data_model::load_outcome::ok) {
        rows_stale_ = false;
    } else if (model_->last_load() == tab_data_model::load_outcome::failed && ruv::wire_connected()) {
        // Refused (the connection stays): perhaps for a field that is gone. The picker shows
        // the server's fields now.
        refill_fields();
    }
    const bool immediate = form_->im_cb->isChecked();
    // Add and delete are offered only for an editable result and only outside immediate mode,
    // where each cell is written on its own.
    form_->add_btn->setEnabled(editable && !immediate);
    form_->delete_btn->setEnabled(editable && !immediate);
    // Delegates are set again after each load, since the fields and their types can differ from
    // the last statement.
    for (int c = 0; c < model_->columnCount(); ++c) form_->dv->setItemDelegateForColumn(c, model_->column_delegate(c));
    // The rows come in the server's order: no sort indicator until the user sorts again.
    form_->dv->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    form_->dv->horizontalHeader()->viewport()->update();
    form_->dv->viewport()->update();
    // loaded_query_ and loaded_immediate_ are what restore_inputs puts back when the user keeps
    // pending edits.
    loaded_ = true;
    loaded_query_ = q;
    loaded_immediate_ = immediate;
    pending_ = false;  // a load empties the model's edit state
    form_->apply_btn->setEnabled(false);
}

// Gives the state label's text for the model's last load outcome: empty for ok, and for the others
// a sentence naming the table and, where useful, the statement.
QString data_view::load_failure_text(const std::string& statement) const
{
    const QString table = form_->table_le->text();
    const QString text = QString::fromStdString(statement);
    switch (model_->last_load()) {
    case tab_data_model::load_outcome::ok:
        return QString();
    case tab_data_model::load_outcome::not_whole:
        return tr("the rows of table '%1' are not shown: the statement \"%2\" is not whole sql (check the fields, "
                  "the filter and the post operate), it was not sent.")
            .arg(table, text);
    case tab_data_model::load_outcome::unreadable:
        return tr("the rows of table '%1' are not shown: the result of \"%2\" could not be read.").arg(table, text);
    case tab_data_model::load_outcome::failed:
        break;
    }
    // A reason from the wire layer, for instance about the connection, is preferred; without one
    // the failure is reported as a server refusal of the statement.
    const QString why = ruv::wire_failure_text();
    if (!why.isEmpty()) return tr("the rows of table '%1' are not shown: %2").arg(table, why);
    return tr("the rows of table '%1' are not shown: the server refused \"%2\".").arg(table, text);
}

// An empty text hides the label, so the grid gets the room back after a good load.
void data_view::say_state(const QString& text)
{
    form_->state_lb->setText(text);
    form_->state_lb->setVisible(!text.isEmpty());
}

QString data_view::state_text() const { return form_->state_lb->text(); }

// Asks the server for the table's field names and rebuilds the picker; on failure it returns false
// and the picker stays as it was. Ticks carry over by name and new names come checked: a(checked),
// b(unchecked) with server fields a, c gives a checked, c checked, b gone.
bool data_view::refill_fields()
{
    kk::adt::vector<kk::adt::string::string> names;
    if (!sql_field_names(ctx_, model_->table_name(), names)) return false;
    QHash<QString, bool> had;
    QListWidget* l = form_->fd_wt->list();
    for (int i = 0; i < l->count(); ++i) had.insert(l->item(i)->text(), l->item(i)->checkState() == Qt::Checked);
    QVector<QPair<QString, bool>> fields;
    for (const auto& n : names) {
        const QString name = utf8_text(n);
        fields.push_back({name, had.value(name, true)});
    }
    form_->fd_wt->replace_fields(fields);
    return true;
}

// Reacts to the table changing on the server: reloads when allowed, otherwise keeps the rows and
// edits and marks them stale.
void data_view::table_changed()
{
    slot_guard("table_changed", [&] {
        // Without a connection a reload would show nothing and drop pending edits: they are kept
        // without a question, as after No.
        if ((pending_ && loaded_ && !ruv::wire_connected()) || !may_reload()) {
            // Kept: the rows and the fields are those of before until the next load.
            rows_stale_ = true;
            // The next load reads the fields again first; rows_stale_ makes apply and immediate
            // writes ask before sending.
            fields_stale_ = true;
            say_state(tr("the table '%1' was changed on the server after these rows were loaded: they may no longer be "
                         "there. the edits are kept.")
                          .arg(form_->table_le->text()));
            return;
        }
        // The fields are read first; when they cannot be, the picker stays, the load says why it
        // failed and the next load reads them again.
        fields_stale_ = true;
        load(current_query());
    });
}

// Every input change ends here; may_reload can refuse, and then the inputs are back at the loaded
// query.
void data_view::update_tab()
{
    slot_guard("update_tab", [&] {
        if (may_reload()) load(current_query());
    });
}

// With no current cell, current is set to (0, 0) first; on an empty grid that index is invalid,
// its column is -1 and max makes it 0. The new row is appended at the end and becomes current in
// the same column.
void data_view::add(bool)
{
    QTableView* dv = form_->dv;
    if (!dv->currentIndex().isValid()) dv->setCurrentIndex(model_->index(0, 0));
    const int column = std::max(dv->currentIndex().column(), 0);
    model_->insertRows(model_->rowCount(), 1);
    dv->setCurrentIndex(model_->index(model_->rowCount() - 1, column));
    dv->viewport()->update();
}

// Removes only the current row; with no current cell nothing is removed.
void data_view::del(bool)
{
    const QModelIndex i = form_->dv->currentIndex();
    if (i.isValid()) model_->removeRows(i.row(), 1);
    form_->dv->viewport()->update();
}

// Sends the model's pending edits after asking, when the outcome of an earlier send is unknown or
// the rows are stale. On success it reloads; on failure every edit is kept and the user is told
// why.
void data_view::apply(bool)
{
    slot_guard("apply", [&] {
        // Cleared first, so only a refusal during this apply counts.
        refusal_said_ = false;
        const QString table = form_->table_le->text();
        // Without a connection neither answer of the question below could be carried out: the
        // apply goes on, sends nothing and says so.
        bool despite_unknown = !ruv::wire_connected();
        if ((model_->outcome_unknown() || rows_stale_) && !despite_unknown) {
            // The server may hold the edits already (sending them again could store an inserted
            // row twice), or the rows may be gone (an update would reach no row and be called
            // successful). Enter reloads; Escape does nothing.
            const QString text =
                model_->outcome_unknown()
                    ? tr("the connection was lost after the edits of table '%1' were sent: the server may hold them "
                         "already.\nreload the table to see what the server holds (the edits not applied are dropped)? "
                         "No applies the edits again anyway.")
                          .arg(table)
                    : tr("the table '%1' was changed on the server after these rows were loaded: the rows edited may no "
                         "longer be there.\nreload the table to see what the server holds (the edits not applied are "
                         "dropped)? No applies the edits anyway.")
                          .arg(table);
            const auto answer = ruv::question(this, tr("apply edits"), text,
                                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
            // Cancel leaves the edits and the grid as they are.
            if (answer == QMessageBox::Cancel) return;
            if (answer == QMessageBox::Yes) {
                reload_dropping_edits();
                return;
            }
            // No: the edits are sent anyway, with the model told to ignore the unknown outcome or
            // the staleness.
            despite_unknown = true;
        }
        if (!model_->apply_edits(despite_unknown)) {
            // The model keeps every edit: nothing is reloaded, so the user can retry.
            if (refusal_said_) return;  // the model said why nothing was sent
            // The order matters: a send whose answer never came, then nothing sent at all, then a
            // plain failure.
            if (model_->last_write_unknown())
                tell_unknown_outcome(unknown_outcome_text());
            else if (ruv::last_fate(false) == ruv::statement_fate::not_sent)
                // Nothing reached the server: the box says why (no connection) rather than "failed".
                ruv::warning(this, tr("apply result"),
                             (tr("apply the edits of table '%1': nothing was sent, the edits are kept.").arg(table) +
                              QLatin1Char('\n') + ruv::wire_failure_text())
                                 .trimmed());
            else
                ruv::warning(this, tr("apply result"),
                             tr("apply the edits of table '%1' failed! the edits are kept.").arg(table));
            return;
        }
        // pending_ is cleared before update_tab, so may_reload lets the reload through without
        // asking about edits already stored.
        pending_ = false;
        update_tab();
        form_->apply_btn->setEnabled(false);
    });
}

// Drops the pending edits by loading again, but only while connected; it returns false and keeps
// everything when there is no connection, true once the load has run, whatever its outcome.
bool data_view::reload_dropping_edits()
{
    // A load without a connection would show nothing and drop the edits.
    if (!ruv::wire_connected()) {
        ruv::information(this, tr("apply edits"), tr("there is no connection to the server: reconnect first, the edits are kept."));
        return false;
    }
    pending_ = false;
    load(current_query());
    return true;
}

// Decides one immediate write: true writes, false makes the model turn the write down. It asks
// only when the rows are stale and the connection is up.
bool data_view::immediate_write_allowed()
{
    // Without a connection the write sends nothing and says so: no question first.
    if (!rows_stale_ || !ruv::wire_connected()) return true;
    if (reload_queued_) return false;  // the user chose the reload: the writes still coming (a replace all) wait for it
    const auto answer = ruv::question(
        this, tr("write value"),
        tr("the table '%1' was changed on the server after these rows were loaded: the row of this cell may no longer "
           "be there.\nreload the table to see what the server holds (the edits not applied are dropped)? No writes "
           "the value anyway.")
            .arg(form_->table_le->text()),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    // No: the value is written though the row may be gone.
    if (answer == QMessageBox::No) return true;
    // The model is in the middle of the edit: the reload comes once it has turned it down.
    if (answer == QMessageBox::Yes) {
        reload_queued_ = true;
        // Queued, so the reload runs after the model has returned from the write it is in; until
        // then reload_queued_ turns down further writes without asking. Cancel also returns false
        // but queues nothing.
        QMetaObject::invokeMethod(
            this,
            [this] {
                reload_queued_ = false;
                slot_guard("reload", [&] { reload_dropping_edits(); });
            },
            Qt::QueuedConnection);
    }
    return false;
}

// Picks the text for edits whose answer never came: a cancelled wait or a lost connection, both
// keeping the edits for the next apply to ask about.
QString data_view::unknown_outcome_text() const
{
    // A Cancel is no loss: the box says which of the two ended the wait for the edits' answer.
    const QString table = form_->table_le->text();
    QString text =
        ruv::wire_last().result == ruv::wire_result::cancelled
            ? tr("the wait for the server was cancelled after the edits of table '%1' were sent: the server may have "
                 "applied them. the edits are kept; the next apply asks first.")
                  .arg(table)
            : tr("the connection to the server was lost after the edits of table '%1' were sent: the server may have "
                 "applied them. the edits are kept; the next apply asks first.")
                  .arg(table);
    // The wire failure reason is appended only when the connection ended and is still down.
    if (ruv::wire_last().connection_ended() && !ruv::wire_connected())
        text += QLatin1Char('\n') + ruv::wire_failure_text();
    return text;
}

// Passes the last wire result and the reconnect action along with the text.
void data_view::tell_unknown_outcome(const QString& text)
{
    ruv::tell_outcome(this, QMessageBox::Warning, tr("apply result"), text, ruv::wire_last().result, reconnect_offer());
}

// Returns an empty function when nothing is connected to reconnect_wanted, so no reconnect action
// is passed; otherwise the action emits that signal.
std::function<void()> data_view::reconnect_offer()
{
    if (!isSignalConnected(QMetaMethod::fromSignal(&data_view::reconnect_wanted))) return {};
    return [this] { Q_EMIT reconnect_wanted(); };
}

// Emits rejected unless the user declines to drop pending edits; with nothing pending there is no
// question.
void data_view::cancel(bool)
{
    slot_guard("cancel", [&] {
        // Edits not applied yet go only when the user says so; Enter and Escape keep them.
        if (pending_ && ruv::question(this, tr("cancel edits"),
                                      tr("the edits of table '%1' are not applied yet. close and drop them?")
                                          .arg(form_->table_le->text()),
                                      QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
            return;
        // What happens on rejected is up to the receiver of the signal.
        emit rejected();
    });
}
// Each of these inputs reloads through update_tab, which may restore the inputs instead.
void data_view::post_changed(const QString&) { update_tab(); }
void data_view::filter_changed(const QString&) { update_tab(); }
void data_view::field_changed() { update_tab(); }
void data_view::change_limit(int) { update_tab(); }

// A partially checked state is ignored; only checked and unchecked change the spin box and reload.
void data_view::check_limit(int state)
{
    if (state != Qt::Checked && state != Qt::Unchecked) return;
    form_->limit_sb->setEnabled(state == Qt::Checked);
    update_tab();
}

// Exports the statement of the current inputs, not of loaded_query_, to the file and format
// chosen; nothing runs when the choice is empty or not accepted.
void data_view::export_data(bool)
{
    slot_guard("export_data", [&] {
        if (!choose_export_) return;
        const QString table = form_->table_le->text();
        const export_choice c = choose_export_(this, tr("export view data"), table + ".csv");
        if (!c.accepted) return;
        const std::string text = dataview::query_text(current_query(), false);
        using kk::adt::string_from_std;
        const kk::adt::string::string path = string_from_std(c.path);
        bool ok;
        {
            // The wait cursor lasts only for the export call and is gone before the result box
            // appears.
            ruv::wait_cursor busy;
            ok = sql_export(ctx_, string_from_std(text), path, c.csv, string_from_std(c.separator), c.replace, c.client);
        }
        // Why it failed, when this program knows (the local file, the connection).
        const QString said = tr("export table '%1' to file '%2' is %3!")
                                 .arg(table, QString::fromStdString(c.path),
                                      transfer_outcome_word(ok, tr("successful"), tr("failed")));
        // The box gets the result, the file path and the reconnect action.
        tell_transfer_outcome(this, tr("export table result"), said, ok, path, reconnect_offer());
    });
}

// Raises the search dialog and clears its selection; when it was already visible nothing else
// changes, otherwise it is set up with an empty target and shown.
void data_view::find_txt(bool)
{
    slot_guard("find_txt", [&] {
        if (!search_) return;
        search_->show_top();
        search_->clear_select();
        if (search_->isVisible()) return;
        search_->setWindowTitle(tr("find text in current table"));
        search_->set_target(kk::adt::string::string());
        search_->set_replace_mode(true);
        search_->QDialog::show();
    });
}

// Like find_txt, with its own title and mode; a visible dialog only has its selection cleared.
void data_view::rep_txt(bool)
{
    slot_guard("rep_txt", [&] {
        if (!search_) return;
        search_->clear_select();
        if (search_->isVisible()) return;
        search_->setWindowTitle(tr("replace text in current table"));
        search_->set_target(kk::adt::string::string());
        search_->set_replace_mode(false);
        search_->QDialog::show();
    });
}

// In immediate mode add and delete stay off; otherwise both follow whether the new current column
// is a flag column.
void data_view::row_changed(const QModelIndex& current, const QModelIndex&)
{
    if (form_->im_cb->isChecked()) {
        form_->delete_btn->setEnabled(false);
        form_->add_btn->setEnabled(false);
        return;
    }
    const bool writable = !model_->is_column_flag(current.column());
    form_->delete_btn->setEnabled(writable);
    form_->add_btn->setEnabled(writable);
}

void data_view::current_changed(const QModelIndex&, const QModelIndex&) {}

// Switches immediate mode after may_reload; a refusal keeps the checkbox state the user left,
// since restore_inputs has put back the loaded one. In both branches the model flag is set after
// the load.
void data_view::im_changed(int state)
{
    slot_guard("im_changed", [&] {
        if (state != Qt::Checked && state != Qt::Unchecked) return;
        if (!may_reload()) return;
        if (state == Qt::Checked) {
            load(current_query());
            model_->immediate = true;
            form_->add_btn->setEnabled(false);
            form_->delete_btn->setEnabled(false);
            form_->apply_btn->setEnabled(false);
        } else {
            form_->add_btn->setEnabled(true);
            form_->delete_btn->setEnabled(true);
            load(current_query());
            model_->immediate = false;
        }
    });
}

// pending_ and the apply button follow the model's changed flag together.
void data_view::enable_apply(const bool& f)
{
    pending_ = f;
    form_->apply_btn->setEnabled(f);
}

// Tested in the order bin, dec, normal, and hex when none of these is checked; toggling one radio
// button fires once for the button turned off and once for the one turned on, and both calls give
// the same mode.
void data_view::mode_toggled(bool)
{
    if (form_->bin_rb->isChecked())
        model_->set_display_bin();
    else if (form_->dec_rb->isChecked())
        model_->set_display_dec();
    else if (form_->nor_rb->isChecked())
        model_->set_display_normal();
    else
        model_->set_display_hex();
    form_->dv->viewport()->update();
}

// --- context menu -----------------------------------------------------------------------------

QMenu* data_view::build_context_menu()
{
    // An empty grid gets no menu: there is no cell to build a clause from.
    if (model_->rowCount() == 0) return nullptr;
    auto* menu = new QMenu(this);
    menu->addAction(find_text_);
    menu->addAction(replace_text_);
    menu->addSeparator();

    // The group is a child of the menu and is deleted with it; the actions belong to this view and
    // keep their checked state for the next menu.
    auto add_group = [](QMenu* m, QAction* const* actions, int n) {
        auto* group = new QActionGroup(m);
        group->setExclusive(true);
        for (int i = 0; i < n; ++i) {
            actions[i]->setCheckable(true);
            group->addAction(actions[i]);
            m->addAction(actions[i]);
        }
        m->addSeparator();
    };
    auto add_run = [](QMenu* m, QAction* const* actions, int from, int to) {
        for (int i = from; i < to; ++i) m->addAction(actions[i]);
    };
    // Runs of actions split by separators: bounds {0, a, b, n} adds [0,a) | [a,b) | [b,n).
    auto add_sections = [&add_run](QMenu* m, QAction* const* actions,
                                   std::initializer_list<int> bounds) {
        const int* b = bounds.begin();
        for (std::size_t i = 1; i < bounds.size(); ++i) {
            if (i > 1) m->addSeparator();
            add_run(m, actions, b[i - 1], b[i]);
        }
    };

    QMenu* filter = menu->addMenu(tr("filter"));
    add_group(filter, filter_modes_, 3);
    // Filter sections: comparisons and intervals 0 to 9, min and max 10 to 13, sets and in-table
    // 14 and 15, first to range 16 to 21.
    add_sections(filter, filter_actions_, {0, 10, 14, 16, 22});

    QMenu* post = menu->addMenu(tr("post processing"));
    add_group(post, post_modes_, 2);
    // Post sections: sort, project, except, rename, compute, group 0 to 6, first to range 7 to 12,
    // the five conditions 13 to 17.
    add_sections(post, post_actions_, {0, 7, 13, 18});

    QMenu* analysis = menu->addMenu(tr("analysis"));
    // Nine methods, then modeling in a section of its own.
    add_sections(analysis, analysis_actions_, {0, 9, 10});
    analysis->setEnabled(false);

    QMenu* visual = menu->addMenu(tr("visualization"));
    add_run(visual, visual_actions_, 0, 9);
    visual->setEnabled(false);
    return menu;
}

void data_view::contextMenuEvent(QContextMenuEvent* e)
{
    slot_guard("contextMenuEvent", [&] {
        QMenu* menu = build_context_menu();
        if (!menu) return;
        // exec blocks until the menu closes; the menu is deleted afterwards while the shared
        // actions stay with this view.
        menu->exec(e->globalPos());
        delete menu;
    });
}

// --- clause builders --------------------------------------------------------------------------

bool data_view::current_cell(dataview::cell_input& out) const
{
    // False without a valid current cell or when it lies outside the model's rows or columns.
    const QModelIndex i = form_->dv->currentIndex();
    if (!i.isValid() || i.row() >= model_->rowCount() || i.column() >= model_->columnCount()) return false;
    // The name as the server reported it, quoted once by the builders.
    out.field = std_of(model_->column_name(i.column()));
    out.cell_text = std_of(model_->cell_text(i));
    out.type_name = std_of(model_->column_at(i.column()));
    // The edit-role value, from which filter_clause builds the literal.
    out.value = model_->cell_data(i.row(), i.column(), Qt::EditRole);
    return true;
}

// Builds one filter clause from the current cell, merges it into the filter text by the checked
// mode and sets the result, which reloads through filter_changed. Each check that fails shows a
// box and leaves the text as it is.
void data_view::build_filter(filter_kind kind)
{
    slot_guard("build_filter", [&] {
        dataview::cell_input cell;
        if (!current_cell(cell)) return;
        const dataview::clause c = dataview::filter_clause(kind, cell);
        // A value that is not a number or is infinite gives no comparison.
        if (c.problem != dataview::literal_problem::none) {
            ruv::information(this, tr("filter"),
                             c.problem == dataview::literal_problem::not_a_number
                                 ? tr("the value of this cell is not a number: no comparison can be built from it.")
                                 : tr("the value of this cell is infinite: no comparison can be built from it."));
            return;
        }
        // When no mode action is checked the merge mode is none.
        dataview::filter_merge mode = dataview::filter_merge::none;
        if (filter_modes_[0]->isChecked())
            mode = dataview::filter_merge::replace;
        else if (filter_modes_[1]->isChecked())
            mode = dataview::filter_merge::and_;
        else if (filter_modes_[2]->isChecked())
            mode = dataview::filter_merge::or_;
        const dataview::merged m = dataview::merge_filter(kind, form_->filter_cb->currentText().toStdString(), c.text, mode);
        if (!merges(m, false)) return;
        const std::string& text = m.text;
        if (!fits(text, false)) return;
        form_->filter_cb->setCurrentText(QString::fromStdString(text));
    });
}

// Checks that text fits where it would go: the room is measured with that text cleared from the
// current query and bounded by input_limit_. With a room of 100 bytes, a 120-byte text gives a box
// and false.
bool data_view::fits(const std::string& text, bool post)
{
    dataview::view_query q = current_query();
    (post ? q.post : q.filter).clear();
    const size_t room = std::min(dataview::input_room(q), input_limit_);
    if (text.size() <= room) return true;
    ruv::information(this, post ? tr("post operate") : tr("filter"),
                     tr("the text would be %1 bytes long, longer than the %2 bytes a statement can hold. it is left as it is.")
                         .arg(qulonglong(text.size()))
                         .arg(qulonglong(room)));
    return false;
}

// True unless the text ends inside an open string, bracketed name, block comment or parenthesis;
// then a box explains why nothing is joined.
bool data_view::merges(const dataview::merged& m, bool post)
{
    if (m.open == dataview::open_part::none) return true;
    ruv::information(this, post ? tr("post operate") : tr("filter"),
                     tr("the text leaves a string or character, a name in brackets, a block comment or a parenthesis open at its end: "
                        "a clause joined to it could be read into it. it is left as it is."));
    return false;
}

// Like build_filter, but only the current column's name is needed, so the row is not checked;
// there is no literal, so no number check.
void data_view::build_post(post_kind kind)
{
    slot_guard("build_post", [&] {
        const QModelIndex i = form_->dv->currentIndex();
        if (!i.isValid() || i.column() >= model_->columnCount()) return;
        const std::string field = std_of(model_->column_name(i.column()));
        const dataview::clause c = dataview::post_clause(kind, field);
        dataview::post_merge mode = dataview::post_merge::none;
        if (post_modes_[0]->isChecked())
            mode = dataview::post_merge::replace;
        else if (post_modes_[1]->isChecked())
            mode = dataview::post_merge::append;
        const dataview::merged m = dataview::merge_post(form_->post_cb->currentText().toStdString(), c.text, mode);
        if (!merges(m, true)) return;
        const std::string& text = m.text;
        if (!fits(text, true)) return;
        form_->post_cb->setCurrentText(QString::fromStdString(text));
    });
}

// The two cell-filter actions and each filter action below map to exactly one filter_kind.
void data_view::add_filter(bool) { build_filter(filter_kind::this_cell); }
void data_view::app_filter(bool) { build_filter(filter_kind::append_cell); }
void data_view::ftr_eq(bool) { build_filter(filter_kind::eq); }
void data_view::ftr_nq(bool) { build_filter(filter_kind::nq); }
void data_view::ftr_lt(bool) { build_filter(filter_kind::lt); }
void data_view::ftr_le(bool) { build_filter(filter_kind::le); }
void data_view::ftr_gt(bool) { build_filter(filter_kind::gt); }
void data_view::ftr_ge(bool) { build_filter(filter_kind::ge); }
void data_view::ftr_ltgt(bool) { build_filter(filter_kind::ltgt); }
void data_view::ftr_legt(bool) { build_filter(filter_kind::legt); }
void data_view::ftr_ltge(bool) { build_filter(filter_kind::ltge); }
void data_view::ftr_lege(bool) { build_filter(filter_kind::lege); }
void data_view::ftr_min(bool) { build_filter(filter_kind::min); }
void data_view::ftr_max(bool) { build_filter(filter_kind::max); }
void data_view::ftr_min_k(bool) { build_filter(filter_kind::min_k); }
void data_view::ftr_max_k(bool) { build_filter(filter_kind::max_k); }
void data_view::ftr_in_set(bool) { build_filter(filter_kind::in_set); }
void data_view::ftr_in_tab(bool) { build_filter(filter_kind::in_tab); }
void data_view::ftr_fst(bool) { build_filter(filter_kind::fst); }
void data_view::ftr_lst(bool) { build_filter(filter_kind::lst); }
void data_view::ftr_fst_k(bool) { build_filter(filter_kind::fst_k); }
void data_view::ftr_lst_k(bool) { build_filter(filter_kind::lst_k); }
void data_view::ftr_nth_k(bool) { build_filter(filter_kind::nth_k); }
void data_view::ftr_range(bool) { build_filter(filter_kind::range); }

// Each post action maps to exactly one post_kind.
void data_view::post_asc(bool) { build_post(post_kind::asc); }
void data_view::post_dsc(bool) { build_post(post_kind::dsc); }
void data_view::post_prj(bool) { build_post(post_kind::prj); }
void data_view::post_epj(bool) { build_post(post_kind::epj); }
void data_view::post_ren(bool) { build_post(post_kind::ren); }
void data_view::post_com(bool) { build_post(post_kind::com); }
void data_view::post_grp(bool) { build_post(post_kind::grp); }
void data_view::post_fst(bool) { build_post(post_kind::fst); }
void data_view::post_lst(bool) { build_post(post_kind::lst); }
void data_view::post_fst_k(bool) { build_post(post_kind::fst_k); }
void data_view::post_lst_k(bool) { build_post(post_kind::lst_k); }
void data_view::post_nth_k(bool) { build_post(post_kind::nth_k); }
void data_view::post_range(bool) { build_post(post_kind::range); }
void data_view::post_line_inr(bool) { build_post(post_kind::line_inr); }
void data_view::post_line_adj(bool) { build_post(post_kind::line_adj); }
void data_view::post_line_int(bool) { build_post(post_kind::line_int); }
void data_view::post_exts(bool) { build_post(post_kind::exts); }
void data_view::post_nxts(bool) { build_post(post_kind::nxts); }

// Analysis and visualization: offered in disabled submenus, nothing behind them yet.
void data_view::ans_lnr(bool) {}
void data_view::ans_lgr(bool) {}
void data_view::ans_dct(bool) {}
void data_view::ans_bys(bool) {}
void data_view::ans_svm(bool) {}
void data_view::ans_clt(bool) {}
void data_view::ans_pca(bool) {}
void data_view::ans_rmf(bool) {}
void data_view::ans_dln(bool) {}
void data_view::ans_mdl(bool) {}
void data_view::vsl_ruv(bool) {}
void data_view::vsl_lin(bool) {}
void data_view::vsl_bar(bool) {}
void data_view::vsl_ara(bool) {}
void data_view::vsl_pie(bool) {}
void data_view::vsl_fnl(bool) {}
void data_view::vsl_adt(bool) {}
void data_view::vsl_rdr(bool) {}
void data_view::vsl_itm(bool) {}
