/*
 * Keeps one process-wide dialog runner, exec() by default and swappable through set_dialog_runner;
 * run_dialog answers Rejected without running the dialog while boxes are held, else returns the
 * runner's result.
 */
#include "ui_base/dialogs.h"

#include "ui_base/seams.h"

namespace ruv {
namespace {

class exec_runner final : public dialog_runner {
 public:
  int run(QDialog& dlg) override { return dlg.exec(); }
};

exec_runner the_exec_runner;
dialog_runner* current_runner = &the_exec_runner;

}  // namespace

dialog_runner& dialog_runners() { return *current_runner; }
void set_dialog_runner(dialog_runner* r) { current_runner = r ? r : &the_exec_runner; }

int run_dialog(QDialog& dlg) { return boxes_held() ? int(QDialog::Rejected) : dialog_runners().run(dlg); }

}  // namespace ruv
