/* The destructor slot, called exactly as the host's compiler calls it, with a check of the
   stack: a slot that leaves its flags word on the stack (or pops more) would, in the host,
   corrupt every frame above the call. */
#include <stdio.h>

#include "HostChecks.h"
#include "HostInterfaces.h"

/* Saves ESP, pushes flags, puts object in ECX, calls vtable slot `slot`, stores the slot's
   answer in *answer and returns ESP after the call minus ESP before the push (0 when the
   callee removed its argument). ESP is restored from the frame either way. */
int32_t CallDestroySlot(void* object, int32_t slot, uint32_t flags,
                        void** answer) __asm__("vexa_call_destroy_slot");

__asm__(
    ".text\n"
    ".globl vexa_call_destroy_slot\n"
    "vexa_call_destroy_slot:\n"
    "  pushl %ebp\n"
    "  movl %esp, %ebp\n"
    "  pushl %ebx\n"
    "  pushl %esi\n"
    "  pushl %edi\n"
    "  movl 8(%ebp), %ecx\n"       /* this */
    "  movl (%ecx), %eax\n"        /* vtable */
    "  movl 12(%ebp), %edx\n"      /* slot */
    "  movl (%eax,%edx,4), %eax\n" /* the slot's function */
    "  movl %esp, %esi\n"          /* ESP before the argument */
    "  pushl 16(%ebp)\n"           /* flags */
    "  call *%eax\n"
    "  movl 20(%ebp), %edx\n"
    "  movl %eax, (%edx)\n" /* the slot's answer */
    "  movl %esp, %eax\n"
    "  subl %esi, %eax\n" /* ESP difference */
    "  leal -12(%ebp), %esp\n"
    "  popl %edi\n"
    "  popl %esi\n"
    "  popl %ebx\n"
    "  popl %ebp\n"
    "  ret\n");

int DestroyThroughSlot(void* object, int slot, const void* expected, const char* what) {
  void* answer = NULL;
  const int32_t stackDifference = CallDestroySlot(object, slot, 1u, &answer);
  int ok = 1;
  if (stackDifference != 0) {
    fprintf(stderr, "destructor slot of %s: ", what);
    ok = CHECK_INT(stackDifference, 0) && ok;
  }
  if (answer != expected) {
    fprintf(stderr, "destructor slot of %s: ", what);
    ok = CHECK_PTR(answer, expected) && ok;
  }
  return ok;
}

/* A destructor slot with the right convention and one that leaves its argument behind, to
   show that the stack check can fail. */
static void* __attribute__((thiscall)) PopsItsFlags(void* self, uint32_t flags) {
  (void)flags;
  return self;
}
static void* __attribute__((cdecl)) LeavesItsFlags(void* self, uint32_t flags) {
  (void)flags;
  return self;
}

void CheckStackCheckWorks(void) {
  typedef void (*AnySlot)(void);
  AnySlot vtable[2] = {(AnySlot)PopsItsFlags, (AnySlot)LeavesItsFlags};
  struct {
    AnySlot* vtable;
  } object = {vtable};
  void* answer = NULL;
  CHECK_INT(CallDestroySlot(&object, 0, 1u, &answer), 0);
  CHECK_INT(CallDestroySlot(&object, 1, 1u, &answer), -4);
}
