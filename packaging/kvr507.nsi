; The per-user installer of KVR507. makensis gets from the build, besides
; what setup-common.nsh names:
;   HOMEPAGE     the homepage, or empty (packaging/release.env)
;   STAGE        the folder holding kvr507.exe, README.txt, LICENSE.txt and
;                NOTICES.txt
;   UNINSTALLER  the uninstaller (uninstall.nsi), built first
!define FILE_DESCRIPTION "setup"
!define SIGNED_NAME "setup.exe"
!include "${__FILEDIR__}\setup-common.nsh"

Name "${PRODUCT}"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
; A reinstall or an upgrade goes where the installed copy is (unless /D
; says otherwise), so that one copy stays under the one uninstall entry.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"

!define MUI_ABORTWARNING

!define MUI_WELCOMEPAGE_TEXT "Setup installs ${PRODUCT} ${VERSION} for you alone: into a folder of yours, with a shortcut in your Start menu and an entry among your installed programs. It needs no administrator rights, changes nothing of Windows or of other users, and needs no restart.$\r$\n$\r$\nClick Next to continue."
!insertmacro MUI_PAGE_WELCOME
; The MIT license asks nothing of someone who only uses the program: it is
; shown for reading, with a plain Next.
!define MUI_LICENSEPAGE_TEXT_BOTTOM "${PRODUCT} is free software under this license. Click Next to continue."
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"
!insertmacro MUI_PAGE_LICENSE "${STAGE}\LICENSE.txt"
!define MUI_DIRECTORYPAGE_TEXT_TOP "Setup installs ${PRODUCT} into this folder, which needs to be one you may write. To install it elsewhere, click Browse and choose another folder. Click Install to continue."
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
; Started from the Start menu, the program runs in the profile folder.
!define MUI_FINISHPAGE_TEXT "${PRODUCT} is installed.$\r$\n$\r$\nPut your data file, KVR507datafile.txt, in your user folder ($PROFILE): started from the Start menu, ${PRODUCT} reads it there.$\r$\n$\r$\nClick Finish to close Setup."
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_LANGUAGE "English"

Function .onInit
  Call TakeFolderOption
  Call RefuseWhileRunning
FunctionEnd

; /D=FOLDER, as setup takes it: the rest of the command line, as NSIS
; reads it, or in quotes, as wine and deployment tools pass an argument that
; holds a space ("/D=C:\My Apps"), which NSIS does not see. NSIS drops a
; folder that is no full path (installing into the default one instead) and
; what no folder name may hold (as the options that follow an unquoted /D=,
; which it takes as part of the folder); and $CMDLINE ends before its /D=.
; So the folder is taken from the process's own command line, and refused
; if it is not one: setup installs where it was told, or nowhere.
Var folder

Function TakeFolderOption
  System::Call 'kernel32::GetCommandLineW() t .r0'
  StrLen $1 $0
  StrCpy $2 0
  StrCpy $4 ""
  find:
  IntCmp $2 $1 found 0 found
  StrCpy $3 $0 4 $2
  StrCmpS $3 ' /D=' 0 +2
  StrCpy $4 $2
  StrCmpS $3 '"/D=' 0 +2
  StrCpy $4 $2
  IntOp $2 $2 + 1
  Goto find
  found:
  StrCmp $4 "" done
  StrCpy $3 $0 1 $4
  IntOp $4 $4 + 4
  StrCpy $folder $0 "" $4
  StrCmpS $3 '"' 0 taken
  StrCpy $2 0
  close:
  StrCpy $3 $folder 1 $2
  StrCmp $3 "" taken
  StrCmpS $3 '"' 0 +3
  StrCpy $folder $folder $2
  Goto taken
  IntOp $2 $2 + 1
  Goto close
  taken:
  Call RefuseFolder
  StrCpy $INSTDIR $folder
  done:
FunctionEnd

Function RefuseFolder
  StrCpy $0 $folder 3
  StrCpy $1 $0 2 1
  StrCmp $1 ":\" drive
  StrCpy $1 $0 2
  StrCmp $1 "\\" 0 refused
  drive:
  StrCpy $0 $folder "" 2
  StrLen $1 $0
  StrCpy $2 0
  next:
  IntCmp $2 $1 done 0 done
  StrCpy $3 $0 1 $2
  StrCmp $3 "/" refused
  StrCmp $3 ":" refused
  StrCmp $3 '"' refused
  StrCmp $3 "*" refused
  StrCmp $3 "?" refused
  StrCmp $3 "<" refused
  StrCmp $3 ">" refused
  StrCmp $3 "|" refused
  IntOp $2 $2 + 1
  Goto next
  refused:
  MessageBox MB_OK|MB_ICONSTOP \
    'Setup cannot install into "$folder".$\r$\n$\r$\n/D= takes a full path (C:\Folder), last on the command line: "/D=C:\My Folder" in quotes, or /D=C:\My Folder without.$\r$\n$\r$\nSetup changed nothing.' \
    /SD IDOK
  SetErrorLevel 2
  Quit
  done:
FunctionEnd

; One copy: a reinstall into another folder (/D, or the folder page) first
; removes the installed copy, silently through the uninstall key's quiet
; command. If that refuses (the program runs there), setup says so and
; changes nothing: exit code 2, as when the program runs in the chosen
; folder.
Function RemoveCopyElsewhere
  ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  StrCmp $0 "" done
  ; Folder names compare without regard to case, as StrCmp does.
  StrCmp $0 $INSTDIR done
  ReadRegStr $1 HKCU "${UNINSTALL_KEY}" "QuietUninstallString"
  StrCmp $1 "" done
  IfFileExists "$0\uninstall.exe" 0 done
  ClearErrors
  ExecWait $1 $1
  IfErrors refused
  StrCmp $1 0 done
  refused:
  MessageBox MB_OK|MB_ICONSTOP \
    "The installed ${PRODUCT} in $0 cannot be removed: close it, then run Setup again.$\r$\n$\r$\nSetup changed nothing." \
    /SD IDOK
  SetErrorLevel 2
  Quit
  done:
FunctionEnd

; $R0: how many of the folders of $INSTDIR, from the innermost, setup
; creates, and the uninstaller may remove once they are empty. The
; per-user programs folder is Windows' own, shared by other programs; a
; reinstall keeps the count of the install it replaces.
Function CountCreatedFolders
  ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  StrCmp $0 $INSTDIR 0 count
  ReadRegDWORD $R0 HKCU "${UNINSTALL_KEY}" "CreatedFolders"
  StrCmp $R0 "" 0 done
  count:
  StrCpy $R0 0
  StrCpy $0 $INSTDIR
  up:
  StrCmp $0 "$LOCALAPPDATA\Programs" done
  IfFileExists "$0\*.*" done
  IntOp $R0 $R0 + 1
  ${GetParent} $0 $0
  StrCmp $0 "" done up
  done:
FunctionEnd

Section "KVR507"
  Call RemoveCopyElsewhere
  Call CountCreatedFolders
  SetOutPath "$INSTDIR"
  File "${STAGE}\kvr507.exe"
  File "${STAGE}\README.txt"
  File "${STAGE}\LICENSE.txt"
  File "${STAGE}\NOTICES.txt"
  File "/oname=uninstall.exe" "${UNINSTALLER}"

  ; The shortcut's working folder is the output path: the program looks for
  ; its data file in the user's profile folder, as on Linux in the home folder.
  SetOutPath "$PROFILE"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\kvr507.exe" "" "$INSTDIR\kvr507.exe" 0

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\kvr507.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  !if "${HOMEPAGE}" != ""
    WriteRegStr HKCU "${UNINSTALL_KEY}" "URLInfoAbout" "${HOMEPAGE}"
  !endif
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "CreatedFolders" $R0
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  ; The uninstaller cannot remove its own file while it runs: the quiet
  ; command waits for it, then removes that file and the folders; the
  ; program left in place means the uninstaller refused (exit code 2).
  Call FolderRemovals
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" \
    '"$SYSDIR\cmd.exe" /d /c start "" /wait "$INSTDIR\uninstall.exe" /S & if exist "$INSTDIR\kvr507.exe" (exit 2) else ($R0 & exit 0)'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd
