// The readings window: a text box that shows each line read.
#pragma once

#include "ui/form.h"
#include "ui/memo.h"

class TKVR507ReadingsF1 : public ui::TForm {
 public:
  static const ui::TFormClass& ClassInfo();

  ui::TMemo* meTmpDisplayFileRead = nullptr;

  void FormCreate(ui::TComponent* Sender);
};

extern TKVR507ReadingsF1* KVR507ReadingsF1;
