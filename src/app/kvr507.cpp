// The program's entry point: the start-up sequence.
#include "app/kvr507readingsu1.h"
#include "app/kvr507u1.h"
#include "ui/application.h"

int main() {
  // The library's application object requires every window class to embed
  // its window definition.
  ui::Application.Initialize();
  ui::Application.CreateForm(KVR507f1);
  ui::Application.CreateForm(KVR507ReadingsF1);
  KVR507ReadingsF1->Show();
  ui::Application.Run();
  return 0;
}
