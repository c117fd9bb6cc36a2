// The delegates between a table model and its editors.
#include <QAbstractTableModel>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTimeEdit>
#include <QWidget>

#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "cells/int_spin_box.h"
#include "cells/item_dlgt.h"
#include "cells/real_spin_box.h"

namespace {

// One cell; remembers every write exactly as it was given.
class cell_model : public QAbstractTableModel {
public:
    // The cell starts as the given value, and writes stays zero until a delegate commits, so a
    // test can tell an edit that wrote nothing from one that wrote the same value back.
    explicit cell_model(QVariant v) : cell(std::move(v)) {}
    int rowCount(const QModelIndex& = {}) const override { return 1; }
    int columnCount(const QModelIndex& = {}) const override { return 1; }
    QVariant data(const QModelIndex&, int role) const override
    {
        // Edit and display roles both read the same variant; any other role gets an invalid
        // QVariant.
        return role == Qt::EditRole || role == Qt::DisplayRole ? cell : QVariant();
    }
    bool setData(const QModelIndex&, const QVariant& v, int role) override
    {
        // A write under any other role is refused and leaves both the cell and the write count
        // unchanged.
        if (role != Qt::EditRole) return false;
        // The variant is stored as given, with no conversion, so a test can check the exact type a
        // delegate wrote, such as int, uint or qulonglong.
        cell = v;
        ++writes;
        return true;
    }
    // Every cell is enabled and editable, so delegates are allowed to open editors on it.
    Qt::ItemFlags flags(const QModelIndex&) const override { return Qt::ItemIsEnabled | Qt::ItemIsEditable; }

    QVariant cell;
    int writes = 0;
};

// Only the rect is filled in; the tests read an editor's size and position back from it, as in the
// 120 by 21 editors checked below.
QStyleOptionViewItem option_of(QRect r)
{
    QStyleOptionViewItem o;
    o.rect = r;
    return o;
}

// The length is strlen, so the terminator is never part of the view and "" gives a view of length
// 0.
kk::adt::text_view view(const char* s) { return {s, std::strlen(s)}; }

// QVariant compares floating-point values fuzzily; cells must match exactly.
bool same_cell(const QVariant& a, const QVariant& b)
{
    // The types must match before any value is compared, so a Float 0.1f never matches a Double
    // 0.1.
    if (a.userType() != b.userType()) return false;
    // Floats widen to double exactly, so this compares without any tolerance; a float written back
    // must equal the original bit for bit in value.
    if (a.userType() == QMetaType::Float || a.userType() == QMetaType::Double) return a.toDouble() == b.toDouble();
    return a == b;
}

// Kinds 0 to 6 select u08, i08, u16, i16, u32, i32 and u64 in that order, and any other kind, 7
// included, gives i64; the caller owns the returned delegate.
int_item_dlgt* int_dlgt(std::uint32_t kind)
{
    // A switch, not an array of member pointers: g++ 12's bounds check misreads the index of
    // such an array and stops the sanitizer run.
    auto* d = new int_item_dlgt;
    switch (kind) {
    case 0: d->set_type_u08(); break;
    case 1: d->set_type_i08(); break;
    case 2: d->set_type_u16(); break;
    case 3: d->set_type_i16(); break;
    case 4: d->set_type_u32(); break;
    case 5: d->set_type_i32(); break;
    case 6: d->set_type_u64(); break;
    default: d->set_type_i64(); break;
    }
    return d;
}

// An edit the user only opened: editor created, loaded with the cell, committed.
void open_and_commit(item_dlgt& d, cell_model& model, QWidget& parent)
{
    // This is the sequence a view runs when an edit opens and closes with no input; a delegate may
    // still write here, and the tests count whether it does.
    const QModelIndex index = model.index(0, 0);
    // The unique_ptr deletes the editor when the function returns; deleting a child QWidget
    // detaches it from its parent, so the parent does not delete it a second time.
    std::unique_ptr<QWidget> e(d.createEditor(&parent, option_of(QRect(0, 0, 100, 20)), index));
    d.setEditorData(e.get(), index);
    d.setModelData(e.get(), &model, index);
}

// One case of the untouched round trip; make builds a fresh delegate for each case, so mode
// setters called in one case never reach another.
struct round_trip {
    const char* label;
    std::function<item_dlgt*()> make;
    QVariant cell;
    QVariant want;  // value and exact type written back
};

}  // namespace

class item_dlgt_test : public QObject {
    Q_OBJECT
private slots:
    // A new delegate starts in mode 2, the value set_dec_mode sets, with sign, suffix and
    // read-only all off; its integer kind stays unset until a set_type_ call.
    void new_delegates_and_mode_setters()
    {
        std::unique_ptr<item_dlgt> d(new int_item_dlgt);
        QCOMPARE(d->mode, 2u);
        QVERIFY(!d->show_sign && !d->show_suffix && !d->read_only);
        QCOMPARE(static_cast<int_item_dlgt*>(d.get())->kind, int_item_dlgt::kind_unset);
        // set_hex_mode_flags gives mode 1 and turns both sign and suffix on; set_dec_mode and
        // set_bin_mode each turn them off again.
        d->set_hex_mode_flags();
        QCOMPARE(d->mode, 1u);
        QVERIFY(d->show_sign && d->show_suffix);
        d->set_dec_mode();
        QCOMPARE(d->mode, 2u);
        QVERIFY(!d->show_sign && !d->show_suffix);
        d->set_hex_mode_flags();
        d->set_bin_mode();
        QVERIFY(d->mode == 0 && !d->show_sign && !d->show_suffix);
        // set_hex_mode on its own also gives mode 1, here after set_bin_mode has already cleared
        // both flags.
        d->set_hex_mode();
        QCOMPARE(d->mode, 1u);
        d->set_read_only(true);
        QVERIFY(d->read_only);
    }

    void editor_class_per_type()
    {
        struct expect {
            std::function<item_dlgt*()> make;
            const char* class_name;
        };
        // The editor classes are compared by their meta-object class name, so each integer width
        // must get its own spin box class.
        const expect cases[] = {
            {[] { return int_dlgt(0); }, "u08_spin_box"},       {[] { return int_dlgt(1); }, "i08_spin_box"},
            {[] { return int_dlgt(2); }, "u16_spin_box"},       {[] { return int_dlgt(3); }, "i16_spin_box"},
            {[] { return int_dlgt(4); }, "u32_spin_box"},       {[] { return int_dlgt(5); }, "i32_spin_box"},
            {[] { return int_dlgt(6); }, "u64_spin_box"},       {[] { return int_dlgt(7); }, "i64_spin_box"},
            {[] { return new float_item_dlgt; }, "float_spin_box"},
            {[] { return new double_item_dlgt; }, "double_spin_box"},
            {[] { return new string_item_dlgt; }, "QLineEdit"},
            {[] { return new date_item_dlgt; }, "QDateEdit"},
            {[] { return new time_item_dlgt; }, "QTimeEdit"},
            {[] { return new datetime_item_dlgt; }, "QDateTimeEdit"},
        };
        QWidget parent;
        for (const auto& c : cases) {
            std::unique_ptr<item_dlgt> d(c.make());
            // Read-only is set so the line and date editors can be checked for it below.
            d->set_read_only(true);
            // An invalid index is passed, since creating the editor needs no model here.
            QWidget* e = d->createEditor(&parent, option_of(QRect(0, 0, 120, 21)), QModelIndex());
            QCOMPARE(e->metaObject()->className(), c.class_name);
            // Each editor is parented to the widget passed in, sized to the option's rect, and
            // given a 10-point font.
            QCOMPARE(e->parent(), &parent);
            QCOMPARE(e->size(), QSize(120, 21));
            QCOMPARE(e->font().pointSize(), 10);
            // This branch runs only for an editor that is itself a QLineEdit; such an editor must
            // be read-only and centred.
            if (auto* le = qobject_cast<QLineEdit*>(e)) {
                QVERIFY2(le->isReadOnly(), c.class_name);
                QCOMPARE(int(le->alignment()), int(Qt::AlignHCenter | Qt::AlignVCenter));
            }
            // QDateEdit and QTimeEdit both derive from QDateTimeEdit, so all three date editors
            // take this branch, and the expected format follows the most-derived class.
            if (auto* de = qobject_cast<QDateTimeEdit*>(e)) {
                QVERIFY2(de->isReadOnly(), c.class_name);
                QCOMPARE(de->buttonSymbols(), QAbstractSpinBox::NoButtons);
                const QString format = qobject_cast<QDateEdit*>(e)   ? "yyyy-MM-dd"
                                       : qobject_cast<QTimeEdit*>(e) ? "HH:mm:ss.zzz"
                                                                     : "yyyy-MM-dd HH:mm:ss.zzz";
                QCOMPARE(de->displayFormat(), format);
                QCOMPARE(int(de->alignment()), int(Qt::AlignHCenter | Qt::AlignVCenter));
            }
            // The editor is deleted here so the editors of earlier cases do not pile up as
            // children of parent.
            delete e;
        }
    }

    void editors_take_the_delegate_settings()
    {
        QWidget parent;
        std::unique_ptr<int_item_dlgt> d(int_dlgt(4));
        d->set_hex_mode_flags();
        // createEditor returns a plain QWidget; the cast gives null for any other class, and the
        // QVERIFY below catches that.
        auto* box = qobject_cast<u32_spin_box*>(d->createEditor(&parent, option_of(QRect(0, 0, 80, 20)), {}));
        QVERIFY(box);
        // read_only was never set on this delegate, so its editor must be editable.
        QVERIFY(!box->isReadOnly());
        QCOMPARE(box->mode(), 1u);
        QVERIFY(box->show_sign() && box->show_suffix());
        // With hex mode and both flags, a fresh u32 box shows zero with a leading sign, the 0x
        // prefix, digits grouped in fours and the suffix u4.
        QCOMPARE(box->text(), QString("+0x0000 0000u4"));
        d->set_dec_mode();  // an open editor keeps its settings
        QCOMPARE(box->mode(), 1u);

        std::unique_ptr<double_item_dlgt> dd(new double_item_dlgt);
        dd->set_hex_mode_flags();
        auto* dbox = qobject_cast<double_spin_box*>(dd->createEditor(&parent, option_of(QRect(0, 0, 80, 20)), {}));
        QVERIFY(dbox && dbox->show_sign() && dbox->show_suffix());

        std::unique_ptr<string_item_dlgt> sd(new string_item_dlgt);
        auto* le = qobject_cast<QLineEdit*>(sd->createEditor(&parent, option_of(QRect(0, 0, 80, 20)), {}));
        // 2147483647 is INT_MAX, so the string editor puts no practical cap on length.
        QCOMPARE(le->maxLength(), 2147483647);

        std::unique_ptr<datetime_item_dlgt> dtd(new datetime_item_dlgt);
        auto* dte = qobject_cast<QDateTimeEdit*>(dtd->createEditor(&parent, option_of(QRect(0, 0, 80, 20)), {}));
        QCOMPARE(dte->displayFormat(), QString("yyyy-MM-dd HH:mm:ss.zzz"));
        // The minimum date is lowered to year 100, so old dates such as 1000-01-01 can be shown
        // unchanged.
        QCOMPARE(dte->minimumDate(), QDate(100, 1, 1));
    }

    // Load a cell into the editor and commit it unchanged.
    void untouched_round_trips_keep_value_and_type()
    {
        const float tiny = 1.234567e-5f;
        // The want column gives the type of each write back: the u08 to i16 kinds come back as
        // int, u32 as uint, and the 64-bit kinds as qulonglong and qlonglong, in hex and binary
        // modes as well.
        const round_trip cases[] = {
            {"u08 max", [] { return int_dlgt(0); }, QVariant(255), QVariant(int(255))},
            {"i08 min", [] { return int_dlgt(1); }, QVariant(-128), QVariant(int(-128))},
            {"u16 max", [] { return int_dlgt(2); }, QVariant(65535), QVariant(int(65535))},
            {"i16 min", [] { return int_dlgt(3); }, QVariant(-32768), QVariant(int(-32768))},
            {"u32 max", [] { return int_dlgt(4); }, QVariant(4294967295u), QVariant(uint(4294967295u))},
            {"i32 min", [] { return int_dlgt(5); }, QVariant(std::numeric_limits<int>::min()),
             QVariant(std::numeric_limits<int>::min())},
            {"u64 max", [] { return int_dlgt(6); }, QVariant(std::numeric_limits<qulonglong>::max()),
             QVariant(std::numeric_limits<qulonglong>::max())},
            {"i64 min", [] { return int_dlgt(7); }, QVariant(std::numeric_limits<qlonglong>::min()),
             QVariant(std::numeric_limits<qlonglong>::min())},
            {"i64 max in hex", [] { auto* d = int_dlgt(7); d->set_hex_mode_flags(); return d; },
             QVariant(std::numeric_limits<qlonglong>::max()), QVariant(std::numeric_limits<qlonglong>::max())},
            {"u64 max in binary", [] { auto* d = int_dlgt(6); d->set_bin_mode(); return d; },
             QVariant(std::numeric_limits<qulonglong>::max()), QVariant(std::numeric_limits<qulonglong>::max())},
            {"float tiny", [] { return new float_item_dlgt; }, QVariant(tiny), QVariant(tiny)},
            {"float max", [] { return new float_item_dlgt; }, QVariant(std::numeric_limits<float>::max()),
             QVariant(std::numeric_limits<float>::max())},
            {"double 0.1", [] { return new double_item_dlgt; }, QVariant(0.1), QVariant(0.1)},
            {"double lowest", [] { return new double_item_dlgt; }, QVariant(std::numeric_limits<double>::lowest()),
             QVariant(std::numeric_limits<double>::lowest())},
            {"string", [] { return new string_item_dlgt; }, QVariant(QString("x\xc3\xa9 y")),
             QVariant(QString::fromUtf8("x\xc3\xa9 y"))},
        };
        QWidget parent;
        for (const auto& c : cases) {
            // A fresh model for each case keeps writes at 0 before the commit.
            cell_model model(c.cell);
            std::unique_ptr<item_dlgt> d(c.make());
            open_and_commit(*d, model, parent);
            // An unchanged numeric or string edit still commits exactly once.
            QVERIFY2(model.writes == 1, c.label);
            QVERIFY2(model.cell.userType() == c.want.userType(),
                     qPrintable(QString(c.label) + " type " + model.cell.typeName()));
            QVERIFY2(same_cell(model.cell, c.want), qPrintable(QString(c.label) + " value " + model.cell.toString()));
        }
    }

    // Dates and times behave otherwise: opening and committing them unchanged writes nothing, even
    // for a null date or for dates below year 100 such as 0050-06-01 and 0001-01-01.
    void untouched_dates_and_times_write_nothing()
    {
        QWidget parent;
        struct date_case {
            const char* label;
            std::function<item_dlgt*()> make;
            QVariant cell;
        };
        const date_case cases[] = {
            {"date 1000-01-01", [] { return new date_item_dlgt; }, QVariant(QDate(1000, 1, 1))},
            {"date 0050-06-01", [] { return new date_item_dlgt; }, QVariant(QDate(50, 6, 1))},
            {"null date", [] { return new date_item_dlgt; }, QVariant()},
            {"time", [] { return new time_item_dlgt; }, QVariant(QTime(23, 59, 59, 999))},
            {"datetime 1000-01-01", [] { return new datetime_item_dlgt; },
             QVariant(QDateTime(QDate(1000, 1, 1), QTime(1, 2, 3, 4)))},
            {"datetime 0001-01-01", [] { return new datetime_item_dlgt; },
             QVariant(QDateTime(QDate(1, 1, 1), QTime(0, 0)))},
        };
        for (const auto& c : cases) {
            cell_model model(c.cell);
            std::unique_ptr<item_dlgt> d(c.make());
            open_and_commit(*d, model, parent);
            QVERIFY2(model.writes == 0, c.label);
            QVERIFY2(model.cell == c.cell, c.label);
        }

        // An old date is shown as it is, not raised to 1752-09-14.
        cell_model model(QVariant(QDate(1000, 1, 1)));
        date_item_dlgt d;
        std::unique_ptr<QWidget> e(d.createEditor(&parent, option_of(QRect(0, 0, 100, 20)), model.index(0, 0)));
        d.setEditorData(e.get(), model.index(0, 0));
        auto* de = qobject_cast<QDateEdit*>(e.get());
        QCOMPARE(de->date(), QDate(1000, 1, 1));
        // Moving the date by one day makes the same commit path write once, with the new date.
        de->setDate(QDate(1000, 1, 2));
        d.setModelData(e.get(), &model, model.index(0, 0));
        QCOMPARE(model.writes, 1);
        QCOMPARE(model.cell, QVariant(QDate(1000, 1, 2)));
    }

    void typed_edits_are_committed()
    {
        QWidget parent;
        cell_model model(QVariant(5));
        const QModelIndex index = model.index(0, 0);
        std::unique_ptr<int_item_dlgt> d(int_dlgt(3));
        std::unique_ptr<QWidget> e(d->createEditor(&parent, option_of(QRect(0, 0, 100, 20)), index));
        d->setEditorData(e.get(), index);
        auto* box = qobject_cast<i16_spin_box*>(e.get());
        // Selecting everything first lets the typed text replace the loaded 5.
        box->selectAll();
        // The trailing x does not reach the committed value, which is -300.
        QTest::keyClicks(box, "-300x");
        d->setModelData(e.get(), &model, index);
        // i16 cells are written back as int, the same type as the smaller integer kinds.
        QCOMPARE(model.cell.userType(), int(QMetaType::Int));
        QCOMPARE(model.cell.toInt(), -300);

        cell_model fmodel(QVariant(1.5f));
        float_item_dlgt fd;
        std::unique_ptr<QWidget> fe(fd.createEditor(&parent, option_of(QRect(0, 0, 100, 20)), fmodel.index(0, 0)));
        fd.setEditorData(fe.get(), fmodel.index(0, 0));
        auto* fbox = qobject_cast<float_spin_box*>(fe.get());
        fbox->selectAll();
        // Typing 0.1 into a float box must commit the float 0.1f, not the double 0.1.
        QTest::keyClicks(fbox, "0.1");
        fd.setModelData(fe.get(), &fmodel, fmodel.index(0, 0));
        QCOMPARE(fmodel.cell.userType(), int(QMetaType::Float));
        QVERIFY(fmodel.cell.toFloat() == 0.1f);
    }

    // With no set_type_ call the integer delegate creates no editor, so every operation has to do
    // nothing.
    void unset_integer_kind_writes_and_shows_nothing()
    {
        QWidget parent;
        cell_model model(QVariant(7));
        int_item_dlgt d;
        QVERIFY(!d.createEditor(&parent, option_of(QRect(0, 0, 100, 20)), model.index(0, 0)));
        // A plain QLineEdit is passed because no editor exists; the delegate must leave both it
        // and the model untouched.
        QLineEdit other(&parent);
        other.setText("9");
        d.setEditorData(&other, model.index(0, 0));
        d.setModelData(&other, &model, model.index(0, 0));
        QCOMPARE(model.writes, 0);
        QCOMPARE(d.to_text(QVariant(7)), QString());
        const QVariant v = d.from_text(view("7"));
        // from_text gives a valid but empty QString here, not an invalid variant.
        QCOMPARE(v.userType(), int(QMetaType::QString));
        QVERIFY(v.toString().isEmpty());
    }

    void display_texts()
    {
        struct text_case {
            QString got, want;
        };
        std::unique_ptr<int_item_dlgt> u08(int_dlgt(0)), u16(int_dlgt(2)), i32(int_dlgt(5)), u32(int_dlgt(4)),
            i64(int_dlgt(7));
        u08->set_bin_mode();
        u16->set_bin_mode();
        u32->set_hex_mode_flags();
        // Plain hex mode shows the i64 minimum as a minus sign and its magnitude,
        // -0x8000000000000000, with no prefix sign and no suffix.
        i64->set_hex_mode();
        // Floats print nine significant digits (0.1f shows as 0.100000001) and doubles print
        // seventeen decimals; hex_mode_flags adds a sign and the d suffix, and -0.0 keeps its
        // minus.
        float_item_dlgt f;
        double_item_dlgt dbl, dbl_flags;
        dbl_flags.set_hex_mode_flags();
        date_item_dlgt date;
        time_item_dlgt time;
        datetime_item_dlgt datetime;
        string_item_dlgt str;
        // The qualified call below skips virtual dispatch and reaches the base to_text, which
        // returns an empty text.
        item_dlgt& base = str;
        const text_case cases[] = {
            {u08->to_text(QVariant(5)), "0b0000 0101"},  // 8-bit unsigned cells group
            {u16->to_text(QVariant(5)), "0b0000000000000101"},
            {i32->to_text(QVariant(-123456)), "-123456"},
            {u32->to_text(QVariant(255u)), "+0x000000ffu4"},
            {i64->to_text(QVariant(std::numeric_limits<qlonglong>::min())), "-0x8000000000000000"},
            {f.to_text(QVariant(0.1f)), "0.100000001"},
            {dbl.to_text(QVariant(1.5)), "1.50000000000000000"},
            {dbl_flags.to_text(QVariant(-0.0)), "-0.00000000000000000d"},
            {dbl_flags.to_text(QVariant(2.0)), "+2.00000000000000000d"},
            {date.to_text(QVariant(QDate(2024, 2, 29))), "2024-02-29"},
            {time.to_text(QVariant(QTime(12, 34, 56, 500))), "12:34:56.500"},
            {datetime.to_text(QVariant(QDateTime(QDate(2024, 5, 9), QTime(1, 2, 3, 4)))), "2024-05-09 01:02:03.004"},
            {str.to_text(QVariant(QString("abc"))), "abc"},
            {base.item_dlgt::to_text(QVariant(5)), ""},
        };
        for (const auto& c : cases) QCOMPARE(c.got, c.want);
    }

    void typed_texts_to_cell_values()
    {
        struct value_case {
            const char* label;
            QVariant got, want;  // want invalid: refused
        };
        std::unique_ptr<int_item_dlgt> u08(int_dlgt(0)), i32(int_dlgt(5)), u32(int_dlgt(4)), u64(int_dlgt(6)),
            i64(int_dlgt(7)), i16(int_dlgt(3));
        // In hex mode u08 reads 0xff as int 255, and it refuses 0x1ff because that value does not
        // fit in 8 bits.
        u08->set_hex_mode();
        float_item_dlgt f;
        double_item_dlgt dbl;
        date_item_dlgt date;
        time_item_dlgt time;
        datetime_item_dlgt datetime;
        string_item_dlgt str;
        // This is 10^39, which fits in a double (max about 1.8e308) as 1e39 but exceeds float's
        // max of about 3.4e38, so the float delegate refuses it.
        const char forty_digits[] = "1000000000000000000000000000000000000000";
        // from_text is lenient in places: an empty i16 text reads as 0, space-grouped digits are
        // allowed, text after a valid date is ignored, ".25" reads as 250 ms, and a datetime may
        // use a space or T. It refuses a one-digit month, February 29 of a non-leap year, second
        // 60, and a datetime without its time.
        const value_case cases[] = {
            {"u08 0xff", u08->from_text(view("0xff")), QVariant(int(255))},
            {"u08 0x1ff", u08->from_text(view("0x1ff")), QVariant()},
            {"i32 -5", i32->from_text(view("-5")), QVariant(int(-5))},
            {"u32 -5", u32->from_text(view("-5")), QVariant()},
            {"u32 max", u32->from_text(view("4294967295")), QVariant(uint(4294967295u))},
            {"u64 max", u64->from_text(view("18446744073709551615")),
             QVariant(std::numeric_limits<qulonglong>::max())},
            {"i64 min", i64->from_text(view("-9223372036854775808")), QVariant(std::numeric_limits<qlonglong>::min())},
            {"i16 empty", i16->from_text(view("")), QVariant(int(0))},
            {"i16 grouped", i16->from_text(view("-32 768")), QVariant(int(-32768))},
            {"double 40 digits", dbl.from_text(view(forty_digits)), QVariant(1e39)},
            {"double 1e400", dbl.from_text(view("1e400")), QVariant()},
            {"float 40 digits", f.from_text(view(forty_digits)), QVariant()},
            {"float 0.1", f.from_text(view("0.1")), QVariant(0.1f)},
            {"date", date.from_text(view("2024-02-29")), QVariant(QDate(2024, 2, 29))},
            {"date with more bytes", date.from_text(view("2024-02-29 junk")), QVariant(QDate(2024, 2, 29))},
            {"date 2023-02-29", date.from_text(view("2023-02-29")), QVariant()},
            {"date 2024-2-29", date.from_text(view("2024-2-29")), QVariant()},
            {"time", time.from_text(view("08:15:43.25")), QVariant(QTime(8, 15, 43, 250))},
            {"time 23:59:60", time.from_text(view("23:59:60")), QVariant()},
            {"datetime", datetime.from_text(view("2024-05-09 12:34:56.5")),
             QVariant(QDateTime(QDate(2024, 5, 9), QTime(12, 34, 56, 500), Qt::LocalTime))},
            {"datetime T", datetime.from_text(view("2024-05-09T12:34:56")),
             QVariant(QDateTime(QDate(2024, 5, 9), QTime(12, 34, 56), Qt::LocalTime))},
            {"datetime 10 bytes", datetime.from_text(view("2024-05-09")), QVariant()},
            {"string", str.from_text(view("x\xc3\xa9")), QVariant(QString::fromUtf8("x\xc3\xa9"))},
        };
        for (const auto& c : cases) {
            // Validity must agree first; for a refused case the check stops there.
            QVERIFY2(c.got.isValid() == c.want.isValid(), c.label);
            if (!c.want.isValid()) continue;
            QVERIFY2(c.got.userType() == c.want.userType(), qPrintable(QString(c.label) + " " + c.got.typeName()));
            QVERIFY2(same_cell(c.got, c.want), qPrintable(QString(c.label) + " " + c.got.toString()));
        }
    }

    // editor_value takes a text exactly when the column's own editor, typed the text whole,
    // holds it as acceptable: no leading part of a longer text becomes a value.
    void editor_values_are_what_the_editor_takes()
    {
        date_item_dlgt date;
        time_item_dlgt time;
        datetime_item_dlgt datetime;
        std::unique_ptr<int_item_dlgt> i16(int_dlgt(3));
        struct text_case {
            item_dlgt* d;
            const char* text;
            bool taken;
        };
        // editor_value is stricter than from_text: it refuses trailing bytes and the T separator,
        // both of which from_text accepts, and it refuses 0099-12-31, which lies below the
        // year-100 minimum.
        const text_case cases[] = {
            {&date, "2024-02-29", true},
            {&date, "9999-12-31", true},
            {&date, "9999-12-301", false},
            {&date, "2024-02-29 junk", false},
            {&date, "2023-02-29", false},
            {&date, "2024-2-29", false},
            {&date, "0099-12-31", false},
            {&date, "", false},
            {&time, "23:59:59.999", true},
            {&time, "23:59:59.9991", false},
            {&time, "23:59:60.000", false},
            {&time, "08:15:43.250x", false},
            {&datetime, "2024-05-09 12:34:56.500", true},
            {&datetime, "9999-12-301 23:59:59.000", false},
            {&datetime, "2024-05-09T12:34:56.500", false},
            {&datetime, "2024-05-09 12:34:56.500 more", false},
            {&datetime, "2024-05-09", false},
            {i16.get(), "-32768", true},
            {i16.get(), "-302768", false},
            {i16.get(), "-3x", false},
        };
        QWidget parent;
        const QModelIndex none;
        for (const text_case& c : cases) {
            QVERIFY2(c.d->editor_value(view(c.text)).isValid() == c.taken, c.text);
            // The editor itself agrees.
            std::unique_ptr<QWidget> e(c.d->createEditor(&parent, option_of(QRect(0, 0, 100, 20)), none));
            auto* box = qobject_cast<QAbstractSpinBox*>(e.get());
            if (auto* line = qobject_cast<QLineEdit*>(e.get())) {
                // An integer box refuses a keystroke that leaves no value of its width.
                line->clear();
                QTest::keyClicks(line, QString::fromUtf8(c.text));
                QVERIFY2((line->text() == QString::fromUtf8(c.text)) == c.taken, qPrintable(line->text()));
                continue;
            }
            QVERIFY(box);
            QString typed = QString::fromUtf8(c.text);
            // The cursor is placed after the whole text, so validate judges it as fully typed.
            int pos = typed.size();
            // Acceptable as typed: the editor may correct a text (a day past the month's end) into another.
            const bool acceptable = static_cast<const QAbstractSpinBox*>(box)->validate(typed, pos) == QValidator::Acceptable &&
                                    typed == QString::fromUtf8(c.text);
            QVERIFY2(acceptable == c.taken, qPrintable(QString("%1 -> %2").arg(c.text, typed)));
        }
        // A text taken gives the value from_text gives.
        QCOMPARE(date.editor_value(view("9999-12-31")), date.from_text(view("9999-12-31")));
        QCOMPARE(i16->editor_value(view("-32768")), QVariant(int(-32768)));
    }

    void editor_geometry()
    {
        // updateEditorGeometry uses the rect's position and width, and for height the larger of
        // the editor's own height and the rect's: 40 against 20 keeps 40, while 10 against 20
        // becomes 20.
        QWidget parent;
        date_item_dlgt d;
        QWidget tall(&parent), short_one(&parent);
        tall.resize(50, 40);
        short_one.resize(50, 10);
        d.updateEditorGeometry(&tall, option_of(QRect(5, 6, 100, 20)), {});
        QCOMPARE(tall.geometry(), QRect(5, 6, 100, 40));
        d.updateEditorGeometry(&short_one, option_of(QRect(5, 6, 100, 20)), {});
        QCOMPARE(short_one.geometry(), QRect(5, 6, 100, 20));
    }
};

// QTEST_MAIN creates the application object and runs each private slot in turn as a test.
QTEST_MAIN(item_dlgt_test)
#include "item_dlgt_test.moc"
