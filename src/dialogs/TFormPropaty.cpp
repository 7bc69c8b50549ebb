/*
 * A modal base dialog that subclasses fill with their own widgets through body(), above an
 * OK/CANCEL bar. OK calls the virtual applyObject and closes only on a non-negative result, so a
 * subclass can keep the dialog open by returning a negative code. CANCEL rejects without applying
 * anything.
 */
#include "dialogs/TFormPropaty.h"

#include <QFont>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

namespace vrk {

TFormPropaty::TFormPropaty(TFormPropatyHost& host, QWidget* parent)
    : QDialog(parent),
      aHost(host),
      aBody(new QVBoxLayout),
      PanelBottom(new QWidget(this)),
      ButtonOK(new QPushButton(QStringLiteral("OK"), PanelBottom)),
      ButtonCancel(new QPushButton(QStringLiteral("CANCEL"), PanelBottom)) {
  setModal(true);
  PanelBottom->setObjectName(QStringLiteral("PanelBottom"));
  ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
  ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
  QFont bold = ButtonOK->font();
  bold.setBold(true);
  ButtonOK->setFont(bold);
  ButtonOK->setAutoDefault(false);
  ButtonCancel->setAutoDefault(false);
  auto* buttons = new QHBoxLayout(PanelBottom);
  buttons->addStretch();
  buttons->addWidget(ButtonOK);
  buttons->addWidget(ButtonCancel);
  auto* layout = new QVBoxLayout(this);
  // The body gets stretch 1, so extra height goes to the subclass widgets rather than to the
  // button bar.
  layout->addLayout(aBody, 1);
  layout->addWidget(PanelBottom);
  connect(ButtonOK, &QPushButton::clicked, this, [this] { pressOK(); });
  connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The base accepts no object; subclasses override this and call it first.
int TFormPropaty::putObject_(TObjectNamed*) { return -1; }

int TFormPropaty::applyObject() { return -1; }

void TFormPropaty::pressOK() {
  // The base applyObject returns -1, so with no override OK never closes the dialog.
  if (applyObject() >= 0) accept();
}

}  // namespace vrk
