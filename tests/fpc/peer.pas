{ The Free Pascal peer of the component-stream tests: the classic TWriter,
  ObjectTextToBinary and ObjectBinaryToText of Free Pascal's RTL, driven
  from the command line.

    peer write SCENARIO OUT   writes the scenario's form with TWriter
    peer txt2bin IN OUT       ObjectTextToBinary
    peer bin2txt IN OUT       ObjectBinaryToText

  The classes mirror tests/stream/TestComponents.h and the translator:
  same names, same published properties in the same order, same defaults,
  same defined properties. }
program peer;

{$mode objfpc}{$H+}

uses
  Classes, SysUtils;

type
  TShape = (shCircle, shSquare, shTriangle);
  TColor = (clRed, clGreen, clBlue);
  TColors = set of TColor;
  TTranslateEvent = procedure(Sender: TObject; var Skip: Boolean) of object;

  TGadgetItem = class(TCollectionItem)
  private
    FCaption: string;
    FWidth: Integer;
  published
    property Caption: string read FCaption write FCaption;
    property Width: Integer read FWidth write FWidth default 0;
  end;

  TGadget = class(TComponent)
  private
    FCount: Integer;
    FBig: Int64;
    FEnabled: Boolean;
    FShape: TShape;
    FColors: TColors;
    FCaption: string;
    FRatio: Double;
    FLines: TStrings;
    FItems: TCollection;
    FBuddy: TGadget;
    FOnChange: TNotifyEvent;
    FData: string;
    procedure SetLines(Value: TStrings);
    procedure SetItems(Value: TCollection);
    procedure ReadData(Stream: TStream);
    procedure WriteData(Stream: TStream);
  protected
    procedure DefineProperties(Filer: TFiler); override;
  public
    constructor Create(AOwner: TComponent); override;
    destructor Destroy; override;
    property Data: string read FData write FData;
  published
    property Count: Integer read FCount write FCount default 0;
    property Big: Int64 read FBig write FBig;
    property Enabled: Boolean read FEnabled write FEnabled default True;
    property Shape: TShape read FShape write FShape default shCircle;
    property Colors: TColors read FColors write FColors default [];
    property Caption: string read FCaption write FCaption;
    property Ratio: Double read FRatio write FRatio;
    property Lines: TStrings read FLines write SetLines;
    property Items: TCollection read FItems write SetItems;
    property Buddy: TGadget read FBuddy write FBuddy;
    property OnChange: TNotifyEvent read FOnChange write FOnChange;
  end;

  TPhrasemill = class(TComponent)
  private
    FAbout: string;
    FFileName: string;
    FLocale: Integer;
    FTranslate: Boolean;
    FTranslations: TStrings;
    FResStrings: TStringList;
    FOnTranslate: TTranslateEvent;
    FOnTranslated: TNotifyEvent;
    procedure SetTranslations(Value: TStrings);
    procedure ReadResStrings(Reader: TReader);
    procedure WriteResStrings(Writer: TWriter);
  protected
    procedure DefineProperties(Filer: TFiler); override;
  public
    constructor Create(AOwner: TComponent); override;
    destructor Destroy; override;
    { Appends a pair of the table as the C++ side holds it. }
    procedure AddPair(const Original: string; Index: Integer);
  published
    property About: string read FAbout write FAbout stored False;
    property FileName: string read FFileName write FFileName;
    property Locale: Integer read FLocale write FLocale;
    property Translate: Boolean read FTranslate write FTranslate default True;
    property Translations: TStrings read FTranslations write SetTranslations;
    property OnTranslate: TTranslateEvent read FOnTranslate write FOnTranslate;
    property OnTranslated: TNotifyEvent read FOnTranslated write FOnTranslated;
  end;

  TTestForm = class(TComponent)
  protected
    procedure GetChildren(Proc: TGetChildProc; Root: TComponent); override;
  published
    procedure FormChange(Sender: TObject);
    procedure Form1Translate(Sender: TObject; var Skip: Boolean);
  end;

constructor TGadget.Create(AOwner: TComponent);
begin
  inherited Create(AOwner);
  FEnabled := True;
  FLines := TStringList.Create;
  FItems := TCollection.Create(TGadgetItem);
end;

destructor TGadget.Destroy;
begin
  FItems.Free;
  FLines.Free;
  inherited Destroy;
end;

procedure TGadget.SetLines(Value: TStrings);
begin
  FLines.Assign(Value);
end;

procedure TGadget.SetItems(Value: TCollection);
begin
  FItems.Assign(Value);
end;

procedure TGadget.ReadData(Stream: TStream);
begin
  SetLength(FData, Stream.Size);
  if Stream.Size > 0 then
    Stream.ReadBuffer(FData[1], Stream.Size);
end;

procedure TGadget.WriteData(Stream: TStream);
begin
  if Length(FData) > 0 then
    Stream.WriteBuffer(FData[1], Length(FData));
end;

procedure TGadget.DefineProperties(Filer: TFiler);
begin
  inherited DefineProperties(Filer);
  Filer.DefineBinaryProperty('Data', @ReadData, @WriteData, Length(FData) > 0);
end;

constructor TPhrasemill.Create(AOwner: TComponent);
begin
  inherited Create(AOwner);
  FTranslate := True;
  FTranslations := TStringList.Create;
  FResStrings := TStringList.Create;
end;

destructor TPhrasemill.Destroy;
begin
  FResStrings.Free;
  FTranslations.Free;
  inherited Destroy;
end;

procedure TPhrasemill.SetTranslations(Value: TStrings);
begin
  FTranslations.Assign(Value);
end;

procedure TPhrasemill.AddPair(const Original: string; Index: Integer);
begin
  FResStrings.AddObject(Original, TObject(PtrInt(Index)));
end;

procedure TPhrasemill.ReadResStrings(Reader: TReader);
var
  Original: string;
begin
  Reader.ReadListBegin;
  FResStrings.Clear;
  while not Reader.EndOfList do
  begin
    Original := Reader.ReadString;
    AddPair(Original, Reader.ReadInteger);
  end;
  Reader.ReadListEnd;
end;

procedure TPhrasemill.WriteResStrings(Writer: TWriter);
var
  I: Integer;
begin
  Writer.WriteListBegin;
  if FFileName = '' then
    for I := 0 to FResStrings.Count - 1 do
    begin
      Writer.WriteString(FResStrings[I]);
      Writer.WriteInteger(LongInt(PtrInt(FResStrings.Objects[I])));
    end;
  Writer.WriteListEnd;
end;

procedure TPhrasemill.DefineProperties(Filer: TFiler);
begin
  inherited DefineProperties(Filer);
  Filer.DefineProperty('ResStrings', @ReadResStrings, @WriteResStrings, True);
end;

procedure TTestForm.GetChildren(Proc: TGetChildProc; Root: TComponent);
var
  I: Integer;
begin
  if Root = Self then
    for I := 0 to ComponentCount - 1 do
      Proc(Components[I]);
end;

procedure TTestForm.FormChange(Sender: TObject);
begin
end;

procedure TTestForm.Form1Translate(Sender: TObject; var Skip: Boolean);
begin
end;

{ The scenarios; tests/fpc/FpcPeerTest.cpp builds the same forms. }

function RichForm: TTestForm;
var
  Gadget1, Gadget2: TGadget;
  Translator: TPhrasemill;
begin
  Result := TTestForm.Create(nil);
  Result.Name := 'Form1';
  Result.Tag := 5;

  Gadget1 := TGadget.Create(Result);
  Gadget1.Name := 'Gadget1';
  Gadget1.Count := 300;
  Gadget1.Big := Int64(1) shl 40;
  Gadget1.Enabled := False;
  Gadget1.Shape := shTriangle;
  Gadget1.Colors := [clRed, clBlue];
  Gadget1.Caption := 'Can''t save'#13#10'Gr'#$C3#$BC#$C3#$9F'e'#9'x';
  Gadget1.Ratio := 1.5;
  Gadget1.Lines.Add('first');
  Gadget1.Lines.Add('');
  Gadget1.Lines.Add('It''s');
  TGadgetItem(Gadget1.Items.Add).Caption := 'one';
  TGadgetItem(Gadget1.Items.Items[0]).Width := 40000;
  TGadgetItem(Gadget1.Items.Add).Caption := 'two';
  Gadget1.OnChange := @Result.FormChange;
  Gadget1.Data := #0#1#2#255'binary';
  Gadget1.DesignInfo := (24 shl 16) or 8;

  Gadget2 := TGadget.Create(Result);
  Gadget2.Name := 'Gadget2';
  Gadget2.Count := -70000;
  Gadget2.Big := -5;
  Gadget2.Caption := StringOfChar('x', 300);
  Gadget2.Ratio := -0.25;
  Gadget2.Buddy := Gadget1;
  Gadget1.Buddy := Gadget2;

  Translator := TPhrasemill.Create(Result);
  Translator.Name := 'Phrasemill1';
  Translator.About := 'not stored';
  Translator.Locale := 7;
  Translator.Translate := False;
  Translator.Translations.Add('Abbrechen');
  Translator.Translations.Add('Kann nicht speichern');
  Translator.AddPair('Can''t save', 1);
  Translator.AddPair('Cancel', 0);
  Translator.OnTranslate := @Result.Form1Translate;
end;

function DefaultsForm: TTestForm;
var
  Gadget: TGadget;
  Translator: TPhrasemill;
begin
  Result := TTestForm.Create(nil);
  Result.Name := 'Form1';
  Gadget := TGadget.Create(Result);
  Gadget.Name := 'Gadget1';
  Translator := TPhrasemill.Create(Result);
  Translator.Name := 'Phrasemill1';
end;

procedure WriteScenario(const Scenario, FileName: string);
var
  Form: TTestForm;
  Output: TFileStream;
begin
  if Scenario = 'rich' then
    Form := RichForm
  else if Scenario = 'defaults' then
    Form := DefaultsForm
  else
    raise Exception.Create('unknown scenario ' + Scenario);
  try
    Output := TFileStream.Create(FileName, fmCreate);
    try
      Output.WriteComponent(Form);
    finally
      Output.Free;
    end;
  finally
    Form.Free;
  end;
end;

procedure Convert(const Mode, InputName, OutputName: string);
var
  Input, Output: TFileStream;
begin
  Input := TFileStream.Create(InputName, fmOpenRead);
  try
    Output := TFileStream.Create(OutputName, fmCreate);
    try
      if Mode = 'txt2bin' then
        ObjectTextToBinary(Input, Output)
      else
        ObjectBinaryToText(Input, Output);
    finally
      Output.Free;
    end;
  finally
    Input.Free;
  end;
end;

begin
  try
    if ParamStr(1) = 'write' then
      WriteScenario(ParamStr(2), ParamStr(3))
    else if (ParamStr(1) = 'txt2bin') or (ParamStr(1) = 'bin2txt') then
      Convert(ParamStr(1), ParamStr(2), ParamStr(3))
    else
    begin
      WriteLn(StdErr, 'usage: peer write SCENARIO OUT | txt2bin IN OUT | bin2txt IN OUT');
      Halt(2);
    end;
  except
    on E: Exception do
    begin
      WriteLn(StdErr, E.ClassName, ': ', E.Message);
      Halt(1);
    end;
  end;
end.
